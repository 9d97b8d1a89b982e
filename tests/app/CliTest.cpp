/*
 * Runs the `runes` program through RunRunes and judges it by exit code, standard output and error
 * text. Across these tests 0 means success, 1 a file, save or content that is at fault, and 2 a
 * command line that is. Tests that need files work in a temporary folder, and successive runs
 * share state through the data folder they are given. That is how a new game, its second start and
 * the repair of a damaged save are followed from run to run.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

TEST(Cli, HelpListsTheSubcommands) {
    auto r = RunRunes({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("sim"), std::string::npos);
}

// A lone --frames lacks its value, so the message must name the option; with "many" the value
// itself is wrong and must be named.
TEST(Cli, UnknownCommandsAndOptionsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {{"nonsense"}, "nonsense"},
        {{"sim", "--bogus"}, "--bogus"},
        {{"sim", "--frames"}, "--frames"},
        {{"sim", "--frames", "many"}, "many"},
    };
    for (const Case& c : cases) {
        auto r = RunRunes(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        // Exactly one newline means the message ends its line and has no usage text or second
        // message after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one clear line: " << r.err;
    }
}

// The tap is down from frame 2 to 4, about 33 ms at 60 frames a second. The drag is down from
// frame 10 to 40, half a second, and moves 200 pixels each way. One of each must be counted.
TEST(Cli, SimRunsTheRequestedFramesAndCountsGestures) {
    std::string dir = testing_app::TempDir();
    std::string script = dir + "/taps.json";
    // A quick tap, then a slow drag that lasts well past the tap time.
    std::ofstream(script) << R"([{"frame":2,"phase":"began","x":500,"y":900},
        {"frame":4,"phase":"ended","x":500,"y":900},
        {"frame":10,"phase":"began","x":100,"y":100},
        {"frame":30,"phase":"moved","x":300,"y":300},
        {"frame":40,"phase":"ended","x":300,"y":300}])";
    auto r = RunRunes({"sim", "--frames", "600", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto json = eng::JsonParse(r.out);
    ASSERT_TRUE(json) << r.out;
    EXPECT_EQ((*json)["frames"], 600);
    // 600 frames at 60 a second make 10 seconds; the tolerance allows for summed frame times.
    EXPECT_NEAR((*json)["seconds"].get<double>(), 10.0, 1e-6);
    EXPECT_EQ((*json)["taps"], 1);
    EXPECT_EQ((*json)["drags"], 1);
}

// Both failures exit with 1, since the command line itself is well formed. A script with a bad
// value must be named together with the field at fault; an absent one just has to be named.
TEST(Cli, SimNamesABadScriptFile) {
    std::string dir = testing_app::TempDir();
    std::string script = dir + "/broken.json";
    std::ofstream(script) << R"([{"frame":1,"phase":"jumped","x":1,"y":1}])";
    auto r = RunRunes({"sim", "--frames", "10", "--script", script});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("phase"), std::string::npos) << r.err;

    auto missing = RunRunes({"sim", "--frames", "10", "--script", dir + "/absent.json"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("absent.json"), std::string::npos);
}

TEST(Cli, StartupSimulationStartsANewGameOnceAndSaveShowReadsItBack) {
    std::string dir = testing_app::TempDir();
    auto first = RunRunes({"sim", "--data-dir", dir, "--frames", "300"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto json = eng::JsonParse(first.out);
    ASSERT_TRUE(json) << first.out;
    EXPECT_EQ((*json)["PlayerName"], "Apprentice");
    EXPECT_EQ((*json)["IsInitialized"], true);
    // The starting amount is remembered instead of written down here, so a change to the new
    // game's potions does not break the test.
    int potions = (*json)["potions"].get<int>();
    EXPECT_GT(potions, 0);

    // The second start is an existing game: nothing is granted again.
    auto second = RunRunes({"sim", "--data-dir", dir, "--frames", "300"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // A second grant would make this number larger than the first run's.
    EXPECT_EQ((*eng::JsonParse(second.out))["potions"].get<int>(), potions);

    auto show = RunRunes({"save", "show", "--data-dir", dir});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    EXPECT_NE(show.out.find("GameInitialized"), std::string::npos);
    EXPECT_NE(show.out.find("\"Apprentice\""), std::string::npos);
    EXPECT_NE(show.out.find("\"PreparedSpells\""), std::string::npos) << "records are shown decoded";
}

TEST(Cli, ContentCheckPassesTheShippedContentAndNamesABrokenLootTable) {
    auto ok = RunRunes({"content", "check", "--content", RUNES_SOURCE_DIR "/content"});
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    // Tied to the shipped content: adding or removing a dungeon means changing this count.
    EXPECT_NE(ok.out.find("3 dungeons"), std::string::npos) << "prints the counts: " << ok.out;
    EXPECT_NE(ok.out.find("0 problems"), std::string::npos);

    // A copy whose first dungeon's basic loot table sums to 60.
    std::string dir = testing_app::TempDir();
    // The edits below go to a copy, so the source tree's content stays as it is for other tests.
    std::filesystem::copy(RUNES_SOURCE_DIR "/content", dir + "/content", std::filesystem::copy_options::recursive);
    std::string path = dir + "/content/dungeons.json";
    // The lambda's stream closes when it returns, before the same file is opened again for
    // writing.
    auto json = eng::JsonParse([&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    ASSERT_TRUE(json);
    // A reference into the document: the changes below are part of what JsonDump writes out.
    eng::Json& table = (*json)["dungeons"][0]["BasicLoot"];
    // Clearing all entries first makes the sum independent of the shipped chances: 30 + 30 + 0 for
    // the rest = 60. The table needs at least two entries for this.
    for (auto& entry : table) entry["SpawnChance"] = 0;
    table[0]["SpawnChance"] = 30;
    table[1]["SpawnChance"] = 30;
    std::ofstream(path) << eng::JsonDump(*json);
    std::string id = (*json)["dungeons"][0]["DungeonID"].get<std::string>();

    auto bad = RunRunes({"content", "check", "--content", dir + "/content"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find(id), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("BasicLoot"), std::string::npos) << bad.out;
    // The report has to give the actual sum, not just say that it is wrong.
    EXPECT_NE(bad.out.find("60"), std::string::npos) << bad.out;
    std::filesystem::remove_all(dir);
}

// Covers an empty value both as a separate argument and after "=". An empty folder must not be
// taken as if the option had been left out, because the run would then work on the default save.
// The empty output shows that no simulation summary or save was printed.
TEST(Cli, AnEmptySaveFolderOrCloudIsAUsageErrorNotThePlayersOwnSave) {
    const std::vector<std::vector<std::string>> cases = {
        {"sim", "--data-dir", "", "--frames", "1"},
        {"sim", "--data-dir=", "--frames", "1"},
        {"sim", "--cloud", "", "--frames", "1"},
        {"save", "show", "--data-dir", ""},
    };
    for (const auto& args : cases) {
        auto r = RunRunes(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one clear line: " << r.err;
    }
}

// The counters table of a played save is lost: `save show` says why and stops; the next start keeps the rest,
// copies the damaged file aside and says so in its summary; after that the save reads in full again.
TEST(Cli, ADamagedSaveIsReportedThenSalvagedByTheNextStart) {
    std::string dir = testing_app::TempDir();
    // A real played save is needed first, so that there are rows to keep when one table is lost.
    ASSERT_EQ(RunRunes({"sim", "--data-dir", dir, "--frames", "300"}).exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/cloudsave.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE counters;", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the next run, so that no connection of this test's is still open on the file
    // when the program reads it.
    sqlite3_close(db);

    // Has to run before the next `sim`, which repairs the save and would leave nothing to report.
    auto show = RunRunes({"save", "show", "--data-dir", dir});
    EXPECT_EQ(show.exitCode, 1);
    EXPECT_EQ(show.out, "");
    EXPECT_NE(show.err.find("currency counters is missing"), std::string::npos) << show.err;

    auto sim = RunRunes({"sim", "--data-dir", dir, "--frames", "300"});
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    auto json = eng::JsonParse(sim.out);
    ASSERT_TRUE(json) << sim.out;
    ASSERT_TRUE(json->contains("saveNotice")) << sim.out;
    const std::string notice = (*json)["saveNotice"].get<std::string>();
    EXPECT_NE(notice.find("lost every currency counter"), std::string::npos) << notice;
    // Just the fixed part of the name is checked; the rest is a UTC time stamp that differs from
    // run to run.
    EXPECT_NE(notice.find("cloudsave.db.damaged-"), std::string::npos) << notice;
    EXPECT_GT((*json)["potions"].get<int>(), 0) << "the inventory was kept";
    EXPECT_EQ((*json)["GameInitialized"], true);

    auto after = RunRunes({"save", "show", "--data-dir", dir});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    // One more start on the repaired save: the notice belongs to the start that did the salvage
    // and must not come back.
    auto again = RunRunes({"sim", "--data-dir", dir, "--frames", "300"});
    EXPECT_FALSE(eng::JsonParse(again.out)->contains("saveNotice")) << again.out;
    std::filesystem::remove_all(dir);
}
