/*
 * Exercises the save and start-up commands against real store files in temporary folders. A store
 * is filled by the simulated start-up, by a CloudSaveService or by hand, and SaveShow or
 * SaveShowJson then reads it back from the data folder. The writing has to be finished before the
 * showing starts, because the commands are given only the folder's path. Both healthy and broken
 * stores are covered, and for some of them also what showing leaves on disk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/ProgressCommands.h"
#include "engine/Base64.h"
#include "engine/World.h"
#include "game/progress/CloudVariables.h"
#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/services/TestSupport.h"

using app::SaveShow;
using app::SaveShowJson;
using app::SimulateStartup;
using app::StartupSimOptions;
using progresstest::TestContent;
using testsupport::TempDir;

namespace {

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Runs the start-up for the given number of frames and returns its parsed report. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value; unreadable output
// therefore gives a null value instead of dereferencing an empty optional.
eng::Json StartupSim(const std::string& dataDir, long frames) {
    StartupSimOptions options;
    options.dataDir = dataDir;
    options.frames = frames;
    options.content = &TestContent();
    std::string out, err;
    EXPECT_EQ(SimulateStartup(options, out, err), 0) << err;
    auto json = eng::JsonParse(out);
    EXPECT_TRUE(json) << out;
    return json ? *json : eng::Json();
}

TEST(ProgressCommandsTest, SaveShowListsEveryVariableWithItsDefaultWithoutMakingASave) {
    TempDir dir;
    std::string out, err;
    ASSERT_EQ(SaveShow(dir.Sub("nothing"), out, err), 0) << err;
    std::vector<std::string> lines = TextLines(out);
    // One heading line comes before one line per variable, so lines[1] is the first variable and
    // lines[3] the third. The test stops here on a wrong count, before those lines are indexed.
    ASSERT_EQ(lines.size(), 1 + CloudVariables::Table().size());
    EXPECT_NE(lines[0].find("no save"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("PlayerName", 0), 0u);
    EXPECT_NE(lines[1].find("text"), std::string::npos);
    EXPECT_NE(lines[1].find("\"Apprentice\""), std::string::npos);
    EXPECT_NE(lines[3].find("currency"), std::string::npos);
    EXPECT_NE(lines[3].find("200"), std::string::npos);
    // Showing a save in a folder that does not exist must not create the folder.
    EXPECT_FALSE(std::filesystem::exists(dir.Sub("nothing")));
}

TEST(ProgressCommandsTest, SimRunsTheRealStartUpAndSaveShowDecodesWhatItStored) {
    TempDir dir;
    // All three runs share one folder. This one ends while the start-up is still loading, and the
    // next must still complete as a new game and hand out its first potions and spells.
    eng::Json early = StartupSim(dir.Sub("data"), 60);
    EXPECT_EQ(early["IsInitialized"], false) << "less than 2 s after initialisation";
    EXPECT_EQ(early["startup"], "loading");
    EXPECT_EQ(early["scene"], "Tower");

    eng::Json first = StartupSim(dir.Sub("data"), 200);
    EXPECT_EQ(first["IsInitialized"], true);
    EXPECT_EQ(first["startup"], "done");
    EXPECT_EQ(first["PlayerName"], "Apprentice");
    EXPECT_EQ(first["CrystalCount"], 200);
    EXPECT_EQ(first["StaminaCount"], 2);
    EXPECT_EQ(first["GameInitialized"], true);
    EXPECT_GT(first["potions"].get<int>(), 0);
    EXPECT_GT(first["spells"].get<int>(), 0);

    // The third run finds the game that the second one stored, so a repeated grant would show up
    // as higher counts.
    eng::Json second = StartupSim(dir.Sub("data"), 200);
    EXPECT_EQ(second["potions"], first["potions"]) << "an existing game grants nothing";
    EXPECT_EQ(second["spells"], first["spells"]);

    std::string out, err;
    ASSERT_EQ(SaveShow(dir.Sub("data"), out, err), 0) << err;
    std::vector<std::string> lines = TextLines(out);
    ASSERT_EQ(lines.size(), 1 + CloudVariables::Table().size());
    EXPECT_NE(lines[0].find(svc::CloudSaveService::kStoreFileName), std::string::npos);
    // The space after the key keeps it from matching a longer key that begins the same way. A key
    // that is not listed gives an empty string, in which the searches below find nothing and so
    // fail.
    auto line = [&](const std::string& key) {
        for (const std::string& l : lines)
            if (l.rfind(key + " ", 0) == 0) return l;
        return std::string();
    };
    EXPECT_NE(line("Inventory").find("{\"IngredientInventory\":"), std::string::npos) << line("Inventory");
    EXPECT_NE(line("UnlockedSpells").find("\"spells\":[{\"id\":"), std::string::npos) << line("UnlockedSpells");
    EXPECT_NE(line("DungeonsUnlocked").find("{\"UnlockedStages\":[false"), std::string::npos);
    EXPECT_NE(line("GameInitialized").find("true"), std::string::npos);
    EXPECT_NE(line("UnlockedStages").find("int"), std::string::npos);
}

TEST(ProgressCommandsTest, SaveShowFailsOnAStoreItCannotRead) {
    TempDir dir;
    std::filesystem::create_directories(dir.Sub("data"));
    std::ofstream(svc::DataFilePath(dir.Sub("data"), svc::CloudSaveService::kStoreFileName)) << "not a database";
    testsupport::LogCapture quiet;
    std::string out, err;
    EXPECT_EQ(SaveShow(dir.Sub("data"), out, err), 1);
    EXPECT_NE(err.find("cannot read"), std::string::npos);
}

TEST(ProgressCommandsTest, SaveShowNamesADeeplyNestedRecordInsteadOfPrintingIt) {
    TempDir dir;
    {
        // The block ends the service and its world before SaveShow opens the same store.
        eng::World world;
        svc::CloudSaveConfig config;
        config.dataDir = dir.Sub("data");
        svc::CloudSaveService service(world, config);
        CloudVariables::Service();
        // Every bracket is closed, so the text is well-formed JSON and only its depth of 200000
        // lists can be the reason for refusing it. The second record does the same with 100000
        // objects around a single 0.
        service.SetText("Inventory", eng::Base64Encode(std::string(200000, '[') + std::string(200000, ']')));
        std::string objects;
        for (int i = 0; i < 100000; ++i) objects += "{\"spells\":";
        service.SetText("UnlockedSpells", eng::Base64Encode(objects + "0" + std::string(100000, '}')));
        service.Save();
        ASSERT_TRUE(service.FlushNow());
    }
    std::string out, err;
    // A record that does not decode is reported on its own line, and the command as a whole still
    // succeeds.
    ASSERT_EQ(SaveShow(dir.Sub("data"), out, err), 0) << err;
    for (const std::string& l : TextLines(out)) {
        if (l.rfind("Inventory ", 0) != 0 && l.rfind("UnlockedSpells ", 0) != 0) continue;
        EXPECT_NE(l.find("does not decode: lists and objects are nested deeper than"), std::string::npos)
            << l.substr(0, 200);
    }
}

// A store that does not read in full is reported, never shown as defaults, and showing changes nothing in it.
TEST(ProgressCommandsTest, SaveShowNamesWhatIsWrongWithADamagedStoreAndLeavesItAsItIs) {
    struct Case {
        const char* what;
        const char* sql;
        const char* reason;
    };
    // The first case removes a whole table. The second keeps it but adds a row holding text, which
    // SQLite accepts because ordinary column types do not bind the values stored in them.
    const Case cases[] = {
        {"counters table dropped", "DROP TABLE counters;", "currency counters is missing"},
        {"counter stored as text", "INSERT INTO counters VALUES('CrystalCurrency', 'x', 'lots', 0);",
         "\"CrystalCurrency\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            eng::World world;
            svc::CloudSaveConfig config;
            config.dataDir = dir.Sub("data");
            svc::CloudSaveService service(world, config);
            CloudVariables::SetCrystalCurrency(260);
            CloudVariables::SetGameInitialized(true);
            service.Save();
            service.FlushNow();
        }
        const std::string store = svc::DataFilePath(dir.Sub("data"), svc::CloudSaveService::kStoreFileName);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Opens the file anew on each call, so it returns what is on disk at that moment.
        auto bytes = [&] {
            std::ifstream in(store, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        // Taken after the SQL has run, so the baseline is the damaged store and not the one the
        // service wrote.
        const std::string before = bytes();

        testsupport::LogCapture quiet;
        // Both commands run in turn on the same store, so the second also meets whatever the first
        // left behind.
        for (auto* show : {&SaveShow, &SaveShowJson}) {
            SCOPED_TRACE(show == &SaveShow ? "text" : "json");
            std::string out, err;
            EXPECT_EQ(show(dir.Sub("data"), out, err), 1);
            EXPECT_NE(err.find(c.reason), std::string::npos) << err;
            EXPECT_TRUE(out.empty()) << out;
            // Compared inside EXPECT_TRUE so that a failure does not print the binary contents of
            // two databases.
            EXPECT_TRUE(bytes() == before);
            // Unchanged bytes alone would not reveal an extra file, so the folder is also searched
            // for a name containing "damaged".
            for (const auto& entry : std::filesystem::directory_iterator(dir.Sub("data")))
                EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
        }
    }
}

}  // namespace
