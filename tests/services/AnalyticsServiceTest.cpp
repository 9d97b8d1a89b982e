#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "services/AnalyticsService.h"
#include "tests/services/TestSupport.h"

namespace {

// A file that can't be opened gives an empty list, so callers check the line count before they
// index.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AnalyticsService, AppendsOneJsonLinePerEventAfterWhatTheFileHeld) {
    testsupport::TempDir dir;
    const std::string path = dir.Sub(svc::LocalAnalytics::kFileName);
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the service appends. Its final newline lets the next event start on a line of its
    // own.
    std::ofstream(path) << "{\"event\":\"earlier\",\"params\":{},\"time\":1}\n";
    double now = 1000.5;
    // The clock reads now by reference, so assigning to it moves the time of later events. The
    // variable is declared before the service and therefore outlives it.
    svc::LocalAnalytics analytics(path, [&now] { return now; });
    analytics.CustomEvent("ZoneUnlock", {{"Zone_ID", 2}, {"Play_Time", 61.5}});
    now = 1002;
    analytics.CustomEvent("secret_found", {{"Purchased_Item", "Golden Owl"}});

    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"event\":\"earlier\",\"params\":{},\"time\":1}");
    auto zone = eng::JsonParse(lines[1]);
    ASSERT_TRUE(zone);
    EXPECT_EQ((*zone)["event"], "ZoneUnlock");
    EXPECT_EQ((*zone)["params"]["Zone_ID"], 2);
    EXPECT_DOUBLE_EQ((*zone)["params"]["Play_Time"].get<double>(), 61.5);
    EXPECT_DOUBLE_EQ((*zone)["time"].get<double>(), 1000.5);
    auto secret = eng::JsonParse(lines[2]);
    ASSERT_TRUE(secret);
    EXPECT_EQ((*secret)["params"]["Purchased_Item"], "Golden Owl");
    // The list holds this session's two events, while the file has three lines with the earlier
    // one.
    EXPECT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.dropped(), 0);
}

TEST(AnalyticsService, AnEventThatCannotBeWrittenIsDroppedWithOneWarning) {
    testsupport::TempDir dir;
    // The capture starts before the service is built, so a warning at any point of its life would
    // be counted.
    testsupport::LogCapture log;
    // A folder where the file should be: every append fails.
    svc::LocalAnalytics analytics(dir.path(), [] { return 0.0; });
    analytics.CustomEvent("ZoneUnlock", {{"Zone_ID", 1}});
    analytics.CustomEvent("ZoneUnlock", {{"Zone_ID", 2}});
    EXPECT_EQ(analytics.dropped(), 2);
    // Two events fail but one warning is logged, which keeps a lasting failure from flooding the
    // log.
    EXPECT_EQ(log.CountContaining("analytics"), 1u);
    // The game still sees what happened in this session.
    EXPECT_EQ(analytics.events().size(), 2u);
}

TEST(AnalyticsService, TextThatIsNotUtf8StillMakesAWholeLine) {
    testsupport::TempDir dir;
    const std::string path = dir.Sub("a.jsonl");
    svc::LocalAnalytics analytics(path, [] { return 5.0; });
    // The bytes ff and fe occur in no valid UTF-8 text. The test asks for one parseable line and
    // leaves open what the bytes turn into.
    analytics.CustomEvent("secret_found", {{"Purchased_Item", std::string("Owl\xff\xfe")}});
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(eng::JsonParse(lines[0]));
}

// A disk with room for part of a line only (here a limit on the file's size, which cuts a write short the way a
// full disk does): the line is left out whole, and the file still holds nothing but whole lines.
TEST(AnalyticsService, AnEventThatDoesNotFitIsLeftOutWholeAndTheFileKeepsOnlyWholeLines) {
    testsupport::TempDir dir;
    const std::string path = dir.Sub(svc::LocalAnalytics::kFileName);
    const std::string earlier = "{\"event\":\"earlier\",\"params\":{},\"time\":1}\n";
    std::ofstream(path, std::ios::binary) << earlier;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(earlier.size() + 20), static_cast<rlim_t>(earlier.size() + 20)};
        setrlimit(RLIMIT_FSIZE, &limit);
        svc::LocalAnalytics analytics(path, [] { return 2.0; });
        analytics.CustomEvent("secret_found", {{"Purchased_Item", "Potion Pack"}});
        _exit(analytics.dropped() == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the event was not counted as dropped";
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier);

    // With room again the next event is a line of its own.
    svc::LocalAnalytics analytics(path, [] { return 3.0; });
    analytics.CustomEvent("secret_found", {{"Purchased_Item", "Owl"}});
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(eng::JsonParse(lines[1]));
}

// A line cut off before (the game stopped in the middle of writing it) does not swallow the next event.
TEST(AnalyticsService, ALineLeftUnfinishedBeforeIsEndedSoTheNextEventStandsAlone) {
    testsupport::TempDir dir;
    const std::string path = dir.Sub(svc::LocalAnalytics::kFileName);
    std::ofstream(path, std::ios::binary) << "{\"event\":\"secret_found\",\"pa";
    svc::LocalAnalytics analytics(path, [] { return 3.0; });
    analytics.CustomEvent("ZoneUnlock", {{"Zone_ID", 2}});
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    auto zone = eng::JsonParse(lines[1]);
    ASSERT_TRUE(zone);
    EXPECT_EQ((*zone)["event"], "ZoneUnlock");
}

TEST(AnalyticsService, RecordGoesToTheNewestLiveServiceAndIsSkippedWithoutOne) {
    // This also depends on the services of earlier tests having withdrawn themselves when they
    // were destroyed.
    svc::AnalyticsService::Record("nobody_listens", {});  // no service: nothing happens, nothing breaks
    svc::LocalAnalytics outer("", [] { return 0.0; });
    {
        svc::LocalAnalytics inner("", [] { return 0.0; });
        svc::AnalyticsService::Record("first", {});
        EXPECT_EQ(inner.events().size(), 1u);
    }
    svc::AnalyticsService::Record("second", {});
    // A single event here shows that "first" went to the inner service alone, and that destroying
    // the inner one made the outer one current again.
    ASSERT_EQ(outer.events().size(), 1u);
    EXPECT_EQ(outer.events()[0].name, "second");
}

}  // namespace
