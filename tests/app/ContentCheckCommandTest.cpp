/*
 * Runs the content check command in process with captured streams and compares its output with
 * what ContentCheck::Run reports for the same folder, so the command may format the findings but
 * not change them. The exit code separates three outcomes: 0 for content that passes, 1 for a
 * folder that fails the check and 2 for arguments it cannot use. A checked folder leaves the error
 * stream empty, and a usage error leaves the output stream empty.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ContentCheckCommand.h"
#include "game/catalogue/content/ContentCheck.h"

namespace {

struct CheckOutcome {
    int code;
    std::string out;
    std::string err;
};

CheckOutcome Check(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    app::CommandIO io{in, out, err};
    const int code = app::RunContentCheck(args, io);
    return {code, out.str(), err.str()};
}

TEST(ContentCheckCommandTest, PrintsEachProblemThenTheFolderAndSummaryAndExitsByTheResult) {
    const std::string shipped = RUNES_SOURCE_DIR "/content";
    const std::string missing = shipped + "/nothing-here";
    struct Case {
        std::vector<std::string> args;
        std::string folder;
        int code;
    };
    // With no arguments the command falls back to DefaultFolder(), which has to pass the check as
    // well.
    const Case cases[] = {
        {{"--content", shipped}, shipped, 0},
        {{"--content=" + shipped}, shipped, 0},
        {{"--content", missing}, missing, 1},
        {{}, ContentDatabase::DefaultFolder(), 0},
    };
    for (const Case& c : cases) {
        const CheckOutcome r = Check(c.args);
        EXPECT_EQ(r.code, c.code) << c.folder << "\n" << r.out;
        EXPECT_EQ(r.err, "");
        const ContentCheckResult expected = ContentCheck::Run(c.folder);
        std::string lines;
        for (const ContentProblem& p : expected.problems) lines += p.Line() + "\n";
        EXPECT_EQ(r.out, lines + c.folder + ": " + expected.Summary() + "\n");
    }
    // The comparison in the loop takes its text from the checker itself, so this pins the literal
    // wording; a search limited to position 0 matches only at the very start.
    EXPECT_EQ(Check({"--content", missing}).out.rfind(missing + ": (folder): is not a content folder\n", 0), 0u);
}

TEST(ContentCheckCommandTest, AnythingButOneContentFolderIsAUsageErrorNamingTheArgument) {
    for (const std::string bad : {"--bogus", "stray", "--content"}) {
        std::vector<std::string> args = {bad};
        // Here the stray word follows a complete option, so the error must name the third
        // argument, not the first.
        if (bad == "stray") args.insert(args.begin(), {"--content", RUNES_SOURCE_DIR "/content"});
        const CheckOutcome r = Check(args);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_EQ(r.err, "runes content check: unexpected argument \"" + bad + "\" (usage: [--content DIR])\n");
    }
}

}  // namespace
