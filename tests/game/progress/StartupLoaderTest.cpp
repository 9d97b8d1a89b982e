/*
 * Follows start-up from the first frame to a loaded tower. The fixture tests drive the loader
 * alone, with a counter in place of the tower scene: it waits for the service to initialise, loads
 * the level, and calls its RunAfter list once about two seconds later. The StartupTest cases run
 * the whole game on a data folder, end that run by leaving its scope, and start another on the
 * same folder to see what was kept. Two of them damage the SQLite store between the runs and look
 * for the message on screen.
 */
#include <sqlite3.h>

#include "engine/ui/Text.h"
#include "game/catalogue/StoredForms.h"
#include "game/progress/KeepAlive.h"
#include "game/progress/StartupLoader.h"
#include "game/ui/SaveNoticeBanner.h"
#include "services/DataFolder.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/game/progress/ProgressFixture.h"

using progresstest::GameRun;
using progresstest::ProgressTest;
using progresstest::TestContent;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Stands in for a manager: counts its loads and the frame of each.
struct LoadRecorder : eng::ComponentBase<LoadRecorder> {
    std::vector<long long> frames;
    void Load(const std::vector<std::string>& /*stuff*/) { frames.push_back(world().time.frameCount); }
};

class StartupLoaderTest : public ProgressTest {
protected:
    // All of this is in place before the first Frame, which is when the loader starts. The scene
    // callback only counts, so a tower load can be seen without the game's content.
    void SetUp() override {
        ProgressTest::SetUp();
        world.RegisterScene("Tower", [this](eng::World&) { ++towerLoads; });
        loader = &Manager<StartupLoader>("StartupLoader");
        loader->LevelToLoad = "Tower";
        recorder = &Manager<LoadRecorder>("Recorder");
        loader->RunAfter.push_back(RunAfterDelegate::Bind<&LoadRecorder::Load>(recorder));
    }
    StartupLoader* loader = nullptr;
    LoadRecorder* recorder = nullptr;
    int towerLoads = 0;
};

TEST_F(StartupLoaderTest, TheTowerLoadsAfterInitialisationAndTheListRunsOnceAfterTwoSeconds) {
    Frame();  // Start: the service is asked to initialise
    EXPECT_EQ(loader->phase(), StartupLoader::Phase::Initialising);
    Frame();  // initialisation completes at this frame's end
    EXPECT_EQ(loader->phase(), StartupLoader::Phase::Loading);
    EXPECT_EQ(towerLoads, 0);
    // The loading task is first called in the next frame, so this number turns a recorded frame
    // into a count of task calls.
    const long long taskFirstFrame = world.time.frameCount + 1;
    Frame();
    EXPECT_EQ(towerLoads, 1) << "the tower load starts on the task's first run";
    EXPECT_TRUE(loader->startedLoad);

    // At 60 frames a second this is over three seconds, enough for the list to run and for a
    // repeat soon after to show up.
    for (int i = 0; i < 200; ++i) Frame();
    ASSERT_EQ(recorder->frames.size(), 1u);
    const long long calls = recorder->frames[0] - taskFirstFrame + 1;  // task calls up to and including it
    // Each call after the first stands for 1/60 s, so 2 s is 120 of them. The two bounds accept
    // 119 to 121, which leaves room for rounding when the frame times are summed.
    EXPECT_GT((calls - 1) / 60.0, 1.98) << "runs once more than 2 s have been counted";
    EXPECT_LE(calls - 1, 121);
    EXPECT_EQ(loader->phase(), StartupLoader::Phase::Done);
    EXPECT_EQ(towerLoads, 1);
    EXPECT_EQ(world.ActiveScene(), "Tower");

    // A manager that joins after the list has run is never called from it.
    LoadRecorder& late = Manager<LoadRecorder>("Late");
    loader->RunAfter.push_back(RunAfterDelegate::Bind<&LoadRecorder::Load>(&late));
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_TRUE(late.frames.empty());
    EXPECT_EQ(recorder->frames.size(), 1u);
}

TEST_F(StartupLoaderTest, NewValuesBeforeTheListRunsDoNotRunItAgain) {
    TempDir dir;
    const std::string cloud = dir.Sub("cloud.db");
    {
        // A second world plays the other device and leaves a stamina of 9 in the shared cloud
        // file. It is gone at the end of this scope, before the service under test is made on that
        // file.
        eng::World other;
        svc::CloudSaveConfig c;
        c.cloudPath = cloud;
        c.deviceId = "other-device";
        svc::CloudSaveService otherService(other, c);
        otherService.Initialize(true, true, false);
        other.Step(1.0f / 60);
        other.Step(1.0f / 60);
        CloudVariables::SetStamina(9);
        CloudVariables::Save();
        other.Step(1.0f / 60);
    }
    service.reset();
    MakeService("", cloud);
    // The same recorder hears both the new values and the RunAfter list, so its frame numbers tell
    // the two calls apart: frame 2 for the values, and one after frame 120 for the list. The
    // handler is added here because the service was just replaced.
    service->AddNewValuesHandler(RunAfterDelegate::Bind<&LoadRecorder::Load>(recorder));
    for (int i = 0; i < 200; ++i) Frame();
    ASSERT_EQ(recorder->frames.size(), 2u) << "once for the new values, once from the list";
    EXPECT_EQ(recorder->frames[0], 2) << "the cloud's values arrive with initialisation";
    EXPECT_GT(recorder->frames[1], 120);
    EXPECT_EQ(CloudVariables::Stamina(), 9);
}

// Being signed in is no condition for the list: it still runs exactly once.
TEST_F(StartupLoaderTest, AFailedSignInIsIgnoredAndStartUpGoesOn) {
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(recorder->frames.size(), 1u);
    EXPECT_FALSE(service->IsSignedIn());
}

TEST_F(StartupLoaderTest, WithoutAServiceTheGameStaysInTheStartScene) {
    service.reset();
    // One line is expected for all 200 frames, so the loader must report the absent service once
    // and not each time it looks.
    LogCapture log;
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(loader->phase(), StartupLoader::Phase::Initialising);
    EXPECT_EQ(towerLoads, 0);
    EXPECT_EQ(log.CountContaining("start-up"), 1u);
}

TEST_F(StartupLoaderTest, KeepAliveSurvivesLoadsAndAsksForSixtyFrames) {
    Frame();
    EXPECT_EQ(world.time.targetFrameRate, 60);
    eng::GameObject* plain = world.CreateObject("plain");
    // A raw pointer cannot tell that its object was destroyed. The ObjRef turns false, which shows
    // that the scene load removed the plain object while the loader stayed.
    eng::ObjRef plainRef = plain;
    world.LoadScene("Tower");
    Frame();
    EXPECT_FALSE(plainRef);
    EXPECT_TRUE(StartupLoader::Exists());
}

// --- the real start scene with the game's content

TEST(StartupTest, AFirstStartIsANewGameAndTheSecondAnExistingOneThatGrantsNothing) {
    TempDir dir;
    const ContentDatabase& content = TestContent();
    // Declared outside the first run's scope, because the managers these are copied from are
    // destroyed with it.
    InventorySave firstInventory;
    SpellSave firstSpells;
    {
        GameRun game(dir.Sub("data"));
        game.Settle();
        EXPECT_EQ(game.world.ActiveScene(), "Tower");
        EXPECT_EQ(game.loader().phase(), StartupLoader::Phase::Done);
        PlayerDataManager& p = game.profile();
        EXPECT_TRUE(p.IsInitialized);
        EXPECT_EQ(p.PlayerName, "Apprentice");
        EXPECT_EQ(p.CrystalCount, 200);
        EXPECT_EQ(p.StaminaCount, 2);
        EXPECT_EQ(p.MapFragments, 0);
        EXPECT_EQ(p.UnlockedStages, 0);
        EXPECT_EQ(p.IngredientAlternative, 0);
        EXPECT_TRUE(CloudVariables::GameInitialized());
        ASSERT_TRUE(p.EndlessModeUnlocks);
        // A new game has one entry for each dungeon set, all locked.
        EXPECT_EQ(p.EndlessModeUnlocks->UnlockedStages,
                  std::vector<bool>(static_cast<size_t>(p.DungeonSetCount), false));

        ASSERT_FALSE(p.InitialSpells.empty());
        ASSERT_EQ(game.spells().spellSave.spells.size(), p.InitialSpells.size());
        // The starting spells are stored in the order of InitialSpells, each with the number 0.
        for (size_t i = 0; i < p.InitialSpells.size(); ++i)
            EXPECT_EQ(game.spells().spellSave.spells[i], (SpellSaveData{p.InitialSpells[i]->spell->name, 0}));
        ASSERT_FALSE(p.InitialItems.empty());
        const auto& potions = game.inventory().InventoryData.PotionInventory;
        ASSERT_EQ(potions.size(), p.InitialItems.size());
        for (size_t i = 0; i < potions.size(); ++i) {
            EXPECT_EQ(potions[i]->name, p.InitialItems[i]->potion->name);
            EXPECT_EQ(potions[i]->level, p.InitialItems[i]->potion->level);
        }
        firstInventory = game.inventory().InventorySave;
        firstSpells = game.spells().spellSave;
    }
    GameRun again(dir.Sub("data"));
    again.Settle();
    EXPECT_TRUE(again.profile().IsInitialized);
    // Equality with the first run's records is what shows that nothing was granted twice: a second
    // starting kit would add potions to the list.
    EXPECT_EQ(again.inventory().InventorySave, firstInventory);
    EXPECT_EQ(again.spells().spellSave, firstSpells);
    EXPECT_EQ(again.inventory().InventoryData.PotionInventory.size(), firstInventory.PotionInventory.size());
    // The stored id has to lead back to the catalogue's own spell object, not to a copy of it.
    EXPECT_EQ(again.spells().spellInventory.UnlockedSpells[0], content.SpellEntry(firstSpells.spells[0].id)->spell);
}

TEST(StartupTest, ProgressMadeInOneRunIsThereInTheNext) {
    TempDir dir;
    {
        GameRun game(dir.Sub("data"));
        game.Settle();
        game.profile().AddCrystals(55);  // written without a save: kept by the exit save
        game.profile().UpdatePlayerName("Mira");
        game.profile().UnlockNextStage();
        game.inventory().AddKnownPotion("Healing Draught");
        game.Frames(1);
    }
    GameRun again(dir.Sub("data"));
    again.Settle();
    // The 200 crystals of a new game plus the 55 added in the run before.
    EXPECT_EQ(again.profile().CrystalCount, 255);
    EXPECT_EQ(again.profile().PlayerName, "Mira");
    EXPECT_EQ(again.profile().UnlockedStages, 1);
    EXPECT_EQ(again.inventory().InventorySave.KnownPotions, std::vector<std::string>{"Healing Draught"});
}

// The player sees the save's one line over the start-up screens, for a while, and only when there is one.
TEST(StartupTest, ADamagedSaveIsToldOnScreenThroughStartUpAndTheBannerThenGoes) {
    TempDir dir;
    const std::string data = dir.Sub("data");
    {
        GameRun game(data);
        game.Settle();
        EXPECT_EQ(game.world.FindObject(SaveNoticeBanner::kObjectName), nullptr) << "a sound save says nothing";
    }
    // The first run has ended, so the file is changed while no game has it open. Dropping one
    // table leaves a database that still opens but has lost its counters.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(svc::DataFilePath(data, svc::CloudSaveService::kStoreFileName).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE counters;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    GameRun game(data);
    game.Settle();
    EXPECT_EQ(game.world.ActiveScene(), "Tower");
    eng::GameObject* banner = game.world.FindObject(SaveNoticeBanner::kObjectName);
    ASSERT_NE(banner, nullptr) << "still there after the tower's load";
    eng::Text* text = banner->GetComponentInChildren<eng::Text>();
    ASSERT_NE(text, nullptr);
    // The banner must show the service's notice word for word. The search below then checks that
    // this notice is the one about the counters.
    EXPECT_EQ(text->text, game.service->notice());
    EXPECT_NE(text->text.find("lost every currency counter"), std::string::npos) << text->text;
    EXPECT_TRUE(game.profile().IsInitialized) << "the game goes on";
    // Fifteen seconds of frames, after which the banner must have removed itself.
    game.Frames(15 * 60);
    EXPECT_EQ(game.world.FindObject(SaveNoticeBanner::kObjectName), nullptr);
}

// A record that does not read is only found when the managers load, after the first banner: the line the
// service comes to then reaches the screen too, in place of any shown before.
TEST(StartupTest, ASaveProblemFoundAfterStartUpIsToldOnScreenAsWell) {
    TempDir dir;
    const std::string data = dir.Sub("data");
    {
        GameRun game(data);
        game.Settle();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(svc::DataFilePath(data, svc::CloudSaveService::kStoreFileName).c_str(), &db), SQLITE_OK);
    // The row and the database stay intact and only the value stops decoding, since '!' is not a
    // base64 character. Opening the store therefore reveals nothing, and the fault shows when the
    // inventory is read.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE variables SET value = '!!!!' || value WHERE key = 'Inventory';", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    GameRun game(data);
    // Two frames are enough for the service to initialise but come before the managers load, so
    // there must be no banner yet.
    game.Frames(2);
    EXPECT_EQ(game.world.FindObject(SaveNoticeBanner::kObjectName), nullptr) << "nothing is known to be wrong yet";
    game.Settle();
    // Settle covers the load that meets the bad record, and the extra frame gives the banner time
    // to appear.
    game.Frames(1);
    eng::GameObject* banner = game.world.FindObject(SaveNoticeBanner::kObjectName);
    ASSERT_NE(banner, nullptr);
    eng::Text* text = banner->GetComponentInChildren<eng::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, game.service->notice());
    EXPECT_NE(text->text.find("saved inventory does not read"), std::string::npos) << text->text;
}

}  // namespace
