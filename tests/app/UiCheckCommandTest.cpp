/*
 * Runs the ui-check command as a separate process and judges it by its exit code and output. The
 * code is 0 when the screens fit, 1 when a problem is found and 2 when the options are wrong. With
 * --json the command prints one report a line, which UiCheckLines parses for the tests to examine.
 * The overflow test feeds the command an altered copy of the content through an environment
 * variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

namespace {

using testing_app::RunRunes;

std::vector<eng::Json> UiCheckLines(const std::string& out) {
    std::vector<eng::Json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(eng::Json::parse(line));
    return lines;
}

TEST(UiCheckCommand, TheKeyboardAndTheBeltFitAPhoneOfEachShapeAndSayWhereTheyLie) {
    const auto run = RunRunes(
        {"ui-check", "--size", "390x844", "--size", "360x640", "--screen", "rename", "--screen", "potions", "--json"});
    ASSERT_EQ(0, run.exitCode) << run.out << run.err;
    const std::vector<eng::Json> reports = UiCheckLines(run.out);
    // Each size is paired with each screen: two sizes times two screens.
    ASSERT_EQ(4u, reports.size());
    for (const eng::Json& r : reports) {
        SCOPED_TRACE(r["screen"].get<std::string>() + " at " + r["size"].get<std::string>());
        // Any size other than 390x844 is taken as 360x640, so a third size in the command above
        // needs its own bounds here.
        const int w = r["size"] == "390x844" ? 390 : 360, h = r["size"] == "390x844" ? 844 : 640;
        EXPECT_TRUE(r["problems"].empty());
        int keys = 0;
        for (const eng::Json& e : r["elements"]) {
            const std::string name = e["name"];
            // Elements that can't be pressed are left out of both the key count and the bounds
            // check.
            if (!e["interactive"].get<bool>()) continue;
            if (name.rfind("Key_", 0) == 0) ++keys;
            const float x = e["rect"][0], y = e["rect"][1], ew = e["rect"][2], eh = e["rect"][3];
            EXPECT_TRUE(x >= 0 && y >= 0 && x + ew <= w && y + eh <= h) << name << " " << e["rect"].dump();
        }
        if (r["screen"] == "rename") {
            EXPECT_EQ(28, keys);  // every letter, space and delete in view
        }
    }
}

TEST(UiCheckCommand, AScreenThatDoesNotFitFailsTheCheckAndNamesTheElement) {
    // A dungeon's tale far longer than its card has room for.
    const std::string dir = testing_app::TempDir();
    namespace fs = std::filesystem;
    // The tale is lengthened in a temporary copy, so the source tree's own content stays
    // untouched.
    fs::copy(std::string(RUNES_SOURCE_DIR) + "/content", dir + "/content", fs::copy_options::recursive);
    std::string dungeons = testing_app::Slurp(dir + "/content/dungeons.json");
    const std::string tale = "Something squeaks beneath the tower.";
    const size_t at = dungeons.find(tale);
    // The sentence must match the content file word for word; if it is reworded there, the test
    // stops here, before replace would throw on npos.
    ASSERT_NE(std::string::npos, at);
    std::string longTale;
    // Eight times 37 characters, the space included, makes a tale of 296.
    for (int i = 0; i < 8; ++i) longTale += tale + " ";
    dungeons.replace(at, tale.size(), longTale);
    std::ofstream(dir + "/content/dungeons.json") << dungeons;
    const auto run =
        RunRunes({"ui-check", "--size", "390x844", "--screen", "map"}, "", {"RUNES_CONTENT_DIR=" + dir + "/content"});
    fs::remove_all(dir);
    EXPECT_EQ(1, run.exitCode) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.out.find("DungeonDescription: overflow")) << run.out;
}

// A screen named twice is judged once, not refused as a screen of no name.
TEST(UiCheckCommand, AScreenNamedTwiceIsJudgedOnce) {
    const auto run = RunRunes({"ui-check", "--size", "390x844", "--screen", "rename", "--screen", "rename", "--json"});
    ASSERT_EQ(0, run.exitCode) << run.out << run.err;
    const std::vector<eng::Json> reports = UiCheckLines(run.out);
    // One size and one distinct screen leave a single report.
    ASSERT_EQ(1u, reports.size()) << run.out;
    EXPECT_EQ("rename", reports.front()["screen"]);
}

TEST(UiCheckCommand, BadOptionsAreUsageErrors) {
    // The last case puts a known screen before an unknown one: a single bad name refuses the whole
    // command.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"ui-check", "--size", "390"},
                                               {"ui-check", "--size"},
                                               {"ui-check", "--colour"},
                                               {"ui-check", "--screen", "attic"},
                                               {"ui-check", "--screen", "rename", "--screen", "attic"}}) {
        const auto run = RunRunes(args);
        EXPECT_EQ(2, run.exitCode) << args.back();
        EXPECT_FALSE(run.err.empty());
        if (args.back() == "attic") {
            EXPECT_NE(std::string::npos, run.err.find("\"attic\"")) << run.err;
        }
    }
}

}  // namespace
