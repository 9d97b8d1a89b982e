/*
 * Runs a PlayerDataManager together with the inventory and spell managers on a save service, and
 * checks the player's counts, the start of a new game, the list of unlocked endless stages, the ad
 * timer and the review question. Operations change a field and its cloud variable together, but
 * only some also request a save; the rest rely on a later save, such as the one on a focus change
 * or at exit. UpdateFromCloud decides between a new game and an existing one by the stored flag
 * and the records found. Menus, tutorial and navigation are reached through hooks, which the tests
 * replace with small recorders.
 */
#include <functional>

#include "game/catalogue/StoredForms.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/PlayerDataManager.h"
#include "tests/game/progress/ProgressFixture.h"

using progresstest::ProgressTest;
using testsupport::LogCapture;

namespace {

// Holds the three managers side by side because the profile's load reaches into the other two: it
// hands out the starting spells and potions, or has stored records read.
class PlayerDataManagerTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        MakeManagers();
    }
    // Kept apart from SetUp so that a test can destroy the managers and build them again on
    // another service. The dungeon count of 3 is what gives new endless lists their three entries,
    // and the first two spells and potions of the catalogue form the starting kit.
    void MakeManagers() {
        profile = &Manager<PlayerDataManager>("PlayerDataManager");
        inventory = &Manager<InventoryManager>("InventoryManager");
        spells = &Manager<SpellManager>("SpellManager");
        profile->DungeonSetCount = 3;
        profile->InitialSpells = {catalogue->AllSpells[0], catalogue->AllSpells[1]};
        profile->InitialItems = {catalogue->AllPotions[0], catalogue->AllPotions[1]};
        Frame();  // Start: subscriptions
    }
    // A settled frame: whatever was requested is written and the flag cleared.
    bool SavedThisStep() {
        // The flag is read before the frame, which would clear it. A call thus tells whether a
        // save was requested since the last frame, and leaves a clean start for the next check.
        bool pending = service->SavePending();
        Frame();
        return pending;
    }
    PlayerDataManager* profile = nullptr;
    InventoryManager* inventory = nullptr;
    SpellManager* spells = nullptr;
};

TEST_F(PlayerDataManagerTest, EveryOperationWritesItsVariableAndSavesWhereItShould) {
    // Starts a new game with 200 crystals and 2 stamina, the values the table builds on. The frame
    // after it clears the save this load requests; otherwise the first case, which expects none,
    // would see it.
    profile->UpdateFromCloud({});
    Frame();
    struct Case {
        const char* name;
        std::function<void(PlayerDataManager&)> op;
        // Field and variable are read through functions because they must be looked up after the
        // operation has run, not when the table is built.
        std::function<int()> field;
        std::function<int()> variable;
        int expected;
        bool saves;
    };
    auto& p = *profile;
    // The cases run in order on one profile, so each expected value builds on the one before: 200
    // + 30 = 230, then 230 - 50 = 180. AddStamina replaces the value, which is why 2 after 5 gives
    // 2 and not 7. Removal has no floor at zero: stamina goes 2 - 3 = -1 and the alternative
    // ingredient 4 - 6 = -2. Moving or inserting a case changes the numbers after it.
    const Case cases[] = {
        {"AddCrystals", [](auto& m) { m.AddCrystals(30); }, [&] { return p.CrystalCount; },
         [] { return CloudVariables::CrystalCurrency(); }, 230, false},
        {"RemoveCrystals", [](auto& m) { m.RemoveCrystals(50); }, [&] { return p.CrystalCount; },
         [] { return CloudVariables::CrystalCurrency(); }, 180, false},
        {"AddStamina sets", [](auto& m) { m.AddStamina(5); }, [&] { return p.StaminaCount; },
         [] { return CloudVariables::Stamina(); }, 5, true},
        {"AddStamina 2 over 5", [](auto& m) { m.AddStamina(2); }, [&] { return p.StaminaCount; },
         [] { return CloudVariables::Stamina(); }, 2, true},
        {"RemoveStamina", [](auto& m) { m.RemoveStamina(3); }, [&] { return p.StaminaCount; },
         [] { return CloudVariables::Stamina(); }, -1, true},
        {"ResetAdTimer", [](auto& m) { m.ResetAdTimer(); }, [&] { return p.StaminaCount; },
         [] { return CloudVariables::Stamina(); }, 2, true},
        {"AddMapFragment", [](auto& m) { m.AddMapFragment(2); }, [&] { return p.MapFragments; },
         [] { return CloudVariables::MapFragment(); }, 2, true},
        {"ClearMapFragment", [](auto& m) { m.ClearMapFragment(); }, [&] { return p.MapFragments; },
         [] { return CloudVariables::MapFragment(); }, 0, false},
        {"UnlockNextStage", [](auto& m) { m.UnlockNextStage(); }, [&] { return p.UnlockedStages; },
         [] { return CloudVariables::UnlockedStages(); }, 1, true},
        {"AddAltIngredient", [](auto& m) { m.AddAltIngredient(4); }, [&] { return p.IngredientAlternative; },
         [] { return CloudVariables::AlternaCount(); }, 4, true},
        {"RemoveAltIngredient", [](auto& m) { m.RemoveAltIngredient(6); }, [&] { return p.IngredientAlternative; },
         [] { return CloudVariables::AlternaCount(); }, -2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.op(p);
        EXPECT_EQ(c.field(), c.expected);
        EXPECT_EQ(c.variable(), c.expected);
        EXPECT_EQ(SavedThisStep(), c.saves);
    }
    // A rename reaches the variable at once but requests no save, like the crystal operations
    // above.
    profile->UpdatePlayerName("Mira");
    EXPECT_EQ(CloudVariables::PlayerName(), "Mira");
    EXPECT_FALSE(SavedThisStep());
}

TEST_F(PlayerDataManagerTest, RemoveStaminaAlsoStoresTheAdTimer) {
    // Thirty frames of 1/60 s bring the timer to about half a second, so the stored value can't
    // match merely because both are zero.
    Frames(30);
    profile->RemoveStamina(1);
    EXPECT_FLOAT_EQ(CloudVariables::AdTimer(), profile->AdTimer);
    EXPECT_GT(profile->AdTimer, 0.4f);
    // The reset must reach the stored timer too, or the next load would bring back the old waiting
    // time.
    profile->ResetAdTimer();
    EXPECT_EQ(CloudVariables::AdTimer(), 0.0f);
}

TEST_F(PlayerDataManagerTest, TheAdTimerForcesStaminaToZeroOnceUntilReset) {
    profile->AdDisplayTime = 0.5f;
    profile->AdTimer = 0;
    profile->StaminaCount = 2;
    // Stamina drops in exactly the frame whose time reaches AdDisplayTime.
    for (int i = 0; i < 60; ++i) {
        // The frame of the drop is predicted from the timer's own value just before the step.
        // Counting to 30 frames would be fragile, since repeated float additions of 1/60 may land
        // just below or just above 0.5.
        float before = profile->AdTimer;
        Frame();
        bool reached = before + 1.0f / 60 >= profile->AdDisplayTime;
        ASSERT_EQ(profile->StaminaCount, reached ? 0 : 2) << "frame " << i;
        if (reached) break;
    }
    EXPECT_TRUE(profile->AdTimerDone);
    EXPECT_EQ(CloudVariables::Stamina(), 0);
    // Refilling stamina doesn't arm the timer again: 300 frames are five seconds, ten times the
    // display time, and the 2 remains. Only ResetAdTimer does, after which 40 frames, about 0.67
    // s, pass the half second and stamina drops again.
    profile->AddStamina(2);
    Frames(300);
    EXPECT_EQ(profile->StaminaCount, 2) << "it fires once until reset";
    profile->ResetAdTimer();
    Frames(40);
    EXPECT_EQ(profile->StaminaCount, 0);
}

TEST_F(PlayerDataManagerTest, AFirstLoadStartsANewGameAndASecondGrantsNothing) {
    int navigationShown = 0;
    const TutorialDefinition* shown = nullptr;
    std::function<void()> afterTutorial;
    TutorialDefinition tutorial;
    tutorial.name = "new_game";
    profile->m_StartingTutorial = &tutorial;
    profile->hooks.NavigationExists = [] { return true; };
    profile->hooks.SetNavigationPoints = [&](bool active) { navigationShown += active ? 1 : 0; };
    // The recorder keeps the follow-up without running it, so the test can look at the state while
    // the tutorial is still open and then finish it by hand.
    profile->hooks.ShowTutorial = [&](const TutorialDefinition& t, std::function<void()> after) {
        shown = &t;
        afterTutorial = std::move(after);
    };

    profile->UpdateFromCloud({});
    EXPECT_EQ(profile->PlayerName, "Apprentice");
    EXPECT_EQ(profile->CrystalCount, 200);
    EXPECT_EQ(profile->StaminaCount, 2);
    EXPECT_EQ(profile->MapFragments, 0);
    EXPECT_EQ(profile->UnlockedStages, 0);
    EXPECT_EQ(profile->IngredientAlternative, 0);
    EXPECT_TRUE(profile->IsInitialized);
    EXPECT_TRUE(CloudVariables::GameInitialized());
    // The starting spells are granted at level 0, and both are in the save as soon as the
    // profile's load returns, before the spell manager has done a load of its own.
    EXPECT_EQ(spells->spellSave.spells, (std::vector<SpellSaveData>{{"Splash", 0}, {"Shield", 0}}));
    ASSERT_EQ(inventory->InventoryData.PotionInventory.size(), 2u);
    EXPECT_EQ(inventory->InventoryData.PotionInventory[0]->level, 2) << "the catalogue potion's own level";
    EXPECT_EQ(profile->EndlessModeUnlocks->UnlockedStages, (std::vector<bool>{false, false, false}));
    // The fresh all-locked list is stored during the load as well; it doesn't wait for a first
    // unlock.
    EXPECT_EQ(*DecodeEndlessModeUnlock(CloudVariables::DungeonsUnlocked()), profile->EndlessModeUnlocks);
    EXPECT_EQ(shown, &tutorial);
    EXPECT_EQ(navigationShown, 0) << "a new game shows the navigation only after its tutorial";
    ASSERT_TRUE(afterTutorial);
    afterTutorial();
    EXPECT_EQ(navigationShown, 1);
    EXPECT_TRUE(SavedThisStep());

    // The flag is now set, so a second load takes the path of an existing game. If it granted the
    // kit again, there would be four potions here, since potions don't stack.
    shown = nullptr;
    profile->UpdateFromCloud({});
    inventory->UpdateFromCloud({});
    spells->UpdateFromCloud({});
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(inventory->InventoryData.PotionInventory.size(), 2u);
    EXPECT_EQ(spells->spellSave.spells.size(), 2u);
    EXPECT_EQ(navigationShown, 2) << "an existing game shows the navigation at once";
}

// "GameInitialized" went missing while the records stayed. The profile's load runs first here, before the
// inventory's and the spell collection's own loads, as the after-load list may order them.
TEST_F(PlayerDataManagerTest, ProgressWithoutTheGameFlagIsLoadedAndOnlyMissingRecordsGetTheStartingKit) {
    // The stored levels and counts differ from those of the starting kit, so a kit written over
    // them would show: Shield is at 2 here but at 0 in the kit, and Mana has GUID 77.
    const SpellSave storedSpells{{{"Shield", 2}}, {{"Shield", 2}, {"Fireball", 1}}};
    InventorySave storedInventory;
    storedInventory.IngredientInventory = {{"Ember Root", 4}};
    storedInventory.PotionInventory = {{77, "Mana", 3, 5}};
    struct Case {
        const char* what;
        bool storeSpells, storeInventory;
    };
    const Case cases[] = {
        {"both records stored", true, true},
        {"only the spells stored", true, false},
        {"only the inventory stored", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new service and new managers, so no spells or potions granted in the
        // case before remain in memory.
        MakeService();
        for (eng::Component* m : std::initializer_list<eng::Component*>{profile, inventory, spells})
            world.DestroyImmediate(&m->gameObject());
        MakeManagers();
        // The records go straight into the variables after the managers were built, so the
        // managers hold none of it yet. What they hold after the profile's load must have been
        // read because of that load.
        if (c.storeSpells) CloudVariables::SetUnlockedSpells(EncodeSpellSave(storedSpells));
        if (c.storeInventory) CloudVariables::SetInventory(EncodeInventorySave(storedInventory));
        CloudVariables::SetGameInitialized(false);
        bool tutorialShown = false;
        TutorialDefinition tutorial;
        profile->m_StartingTutorial = &tutorial;
        profile->hooks.ShowTutorial = [&](const TutorialDefinition&, std::function<void()>) { tutorialShown = true; };
        profile->PlayerName = "Mira";

        LogCapture log;
        profile->UpdateFromCloud({});
        EXPECT_TRUE(CloudVariables::GameInitialized());
        EXPECT_FALSE(tutorialShown);
        EXPECT_EQ(log.CountContaining("\"GameInitialized\""), 1u);
        // The choice is made per record: a stored one is loaded and its text left exactly as it
        // was, while an absent one is filled from the starting kit. The two don't depend on each
        // other, which is why the cases mix them.
        if (c.storeSpells) {
            EXPECT_EQ(spells->spellSave, storedSpells);
            EXPECT_EQ(CloudVariables::UnlockedSpells(), EncodeSpellSave(storedSpells)) << "never written over";
        } else {
            EXPECT_EQ(spells->spellSave.spells, (std::vector<SpellSaveData>{{"Splash", 0}, {"Shield", 0}}));
        }
        if (c.storeInventory) {
            EXPECT_EQ(inventory->InventorySave, storedInventory);
            EXPECT_EQ(CloudVariables::Inventory(), EncodeInventorySave(storedInventory)) << "never written over";
        } else {
            EXPECT_EQ(inventory->InventorySave.PotionInventory.size(), 2u) << "the starting potions";
        }
        // The flag was set again and a kit may have been granted, so a save is needed; without it
        // the next start would find the flag unset once more.
        EXPECT_TRUE(SavedThisStep());

        // The other managers' own loads, later in the list, find the same.
        inventory->UpdateFromCloud({});
        spells->UpdateFromCloud({});
        if (c.storeSpells) {
            EXPECT_EQ(spells->spellSave, storedSpells);
        }
        if (c.storeInventory) {
            EXPECT_EQ(inventory->InventorySave, storedInventory);
        }
    }
}

TEST_F(PlayerDataManagerTest, TheEndlessListIsPaddedToTheDungeonCountButNeverCut) {
    struct Case {
        int dungeonSetCount;
        std::vector<bool> stored;
        std::vector<bool> expected;
    };
    // A count of 5 pads three stored entries with two locked ones. A count of 2 still keeps all
    // three, so a stage unlocked earlier isn't lost when fewer dungeons are offered.
    const Case cases[] = {
        {5, {true, false, true}, {true, false, true, false, false}},
        {2, {true, false, true}, {true, false, true}},
        {3, {true, false, true}, {true, false, true}},
    };
    // Marks the game as begun, so the loads below read the stored list and don't start a new game
    // with a list of their own.
    CloudVariables::SetGameInitialized(true);
    for (const Case& c : cases) {
        profile->DungeonSetCount = c.dungeonSetCount;
        CloudVariables::SetDungeonsUnlocked(EncodeEndlessModeUnlock({c.stored}));
        profile->UpdateFromCloud({});
        EXPECT_EQ(profile->EndlessModeUnlocks->UnlockedStages, c.expected) << c.dungeonSetCount;
    }
}

TEST_F(PlayerDataManagerTest, AnUnreadableEndlessListKeepsWhatWasThereOrStartsAllLocked) {
    CloudVariables::SetGameInitialized(true);
    LogCapture log;
    // Nothing is stored for the dungeons yet and the profile has no list to keep, so the load logs
    // once and makes three locked entries from the dungeon count.
    profile->UpdateFromCloud({});
    EXPECT_EQ(profile->EndlessModeUnlocks->UnlockedStages, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(log.CountContaining("\"DungeonsUnlocked\""), 1u);

    CloudVariables::SetDungeonsUnlocked(EncodeEndlessModeUnlock({{false, true, false}}));
    profile->UpdateFromCloud({});
    CloudVariables::SetDungeonsUnlocked("bm90IGpzb24=");  // "not json"
    profile->UpdateFromCloud({});
    EXPECT_EQ(profile->EndlessModeUnlocks->UnlockedStages, (std::vector<bool>{false, true, false}));
    // The capture spans the whole test: one message from the first load, none from the readable
    // list, one from the bad text.
    EXPECT_EQ(log.CountContaining("\"DungeonsUnlocked\""), 2u);
}

TEST_F(PlayerDataManagerTest, UpdateEndlessUnlockSetsOneEntryAndStoresAtOnce) {
    profile->DungeonSetCount = 5;
    // No load has run in this test, so this call has to create the list first: five entries from
    // the dungeon count, then entry 2 is set.
    profile->UpdateEndlessUnlock(2, true);
    EXPECT_EQ(profile->EndlessModeUnlocks->UnlockedStages, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(*DecodeEndlessModeUnlock(CloudVariables::DungeonsUnlocked()), profile->EndlessModeUnlocks);
    EXPECT_TRUE(SavedThisStep());
    profile->UpdateEndlessUnlock(6, true);  // past the list: kept, the gap locked
    EXPECT_EQ(profile->EndlessModeUnlocks->UnlockedStages,
              (std::vector<bool>{false, false, true, false, false, false, true}));
    // A negative index is ignored and the list keeps its length. Index 6 before it made seven
    // entries, with entry 5 filled in as locked.
    profile->UpdateEndlessUnlock(-1, true);
    EXPECT_EQ(profile->EndlessModeUnlocks->UnlockedStages.size(), 7u);
}

// Covers what is written without a save request: crystals, cleared map fragments and a new name.
// Each is followed by one of the events that must catch it. After focus returns the request stays
// pending until the next frame, and the last one stays pending because the world isn't stepped
// again.
TEST_F(PlayerDataManagerTest, FocusChangesQuitAndTeardownSaveWhatWasWrittenWithoutASave) {
    profile->AddCrystals(10);
    EXPECT_FALSE(service->SavePending());
    world.SetFocus(false);  // the service writes it at once while out of focus
    EXPECT_FALSE(service->SavePending());
    world.SetFocus(true);
    EXPECT_TRUE(service->SavePending());
    Frame();
    profile->ClearMapFragment();
    world.Quit();
    EXPECT_FALSE(service->SavePending()) << "written on exit";
    profile->UpdatePlayerName("Mira");
    world.DestroyImmediate(&profile->gameObject());
    EXPECT_TRUE(service->SavePending());
}

TEST_F(PlayerDataManagerTest, ARenameMovesTheTutorialOnOnlyWhileOneRuns) {
    bool inside = false;
    int stages = 0;
    profile->hooks.InsideTutorial = [&] { return inside; };
    profile->hooks.NextTutorialStage = [&] { ++stages; };
    // This rename happens outside a tutorial and must not count, so the single stage counted below
    // can only come from the second one.
    profile->UpdatePlayerName("Ayla");
    inside = true;
    profile->UpdatePlayerName("Bran");
    EXPECT_EQ(stages, 1);
    EXPECT_EQ(profile->PlayerName, "Bran");
}

TEST_F(PlayerDataManagerTest, TheLoadRefreshesTheMenusAndLiftsAWaitingLoadingCover) {
    int refreshed = 0, lifted = 0;
    bool waiting = true;
    profile->hooks.RefreshMenus = [&] { ++refreshed; };
    profile->hooks.LoadingScreenWaiting = [&] { return waiting; };
    // The cover is lifted by a task that runs over frames, and the hook has to end that task
    // itself. Turning `waiting` off here is what makes the second load leave the cover alone,
    // while the menus are refreshed both times.
    profile->hooks.LoadingDone = [&](UThread& task) {
        ++lifted;
        waiting = false;
        task.End();
    };
    profile->UpdateFromCloud({});
    Frames(3);
    profile->UpdateFromCloud({});
    Frames(3);
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(lifted, 1);
}

// Adds the review panel and a local review client that counts its calls. The hooks turn the
// navigation into two flags, one for whether it exists and one for its last requested state, so
// tests can follow both without a menu scene.
class ReviewTest : public PlayerDataManagerTest {
protected:
    void SetUp() override {
        PlayerDataManagerTest::SetUp();
        panel = world.CreateObject("ReviewMessage");
        panel->SetActive(false);
        profile->m_ReviewMessage = panel;
        profile->hooks.NavigationExists = [this] { return navigationExists; };
        profile->hooks.SetNavigationPoints = [this](bool active) { navigationActive = active; };
        // The client is made only when the profile asks for one, so a null `client` means that no
        // review was begun. The failure text is copied at that moment and must therefore be set
        // before BeginReview.
        profile->reviewClientFactory = [this] {
            client = std::make_shared<svc::LocalStoreReview>(world);
            client->failRequestWith = failWith;
            return client;
        };
    }
    void TearDown() override {
        // The client was built on the world, so the test gives up its share before the base
        // fixture tears down.
        client.reset();
        PlayerDataManagerTest::TearDown();
    }
    eng::GameObject* panel = nullptr;
    bool navigationExists = true;
    bool navigationActive = true;
    std::optional<std::string> failWith;
    std::shared_ptr<svc::LocalStoreReview> client;
};

TEST_F(ReviewTest, ThePanelIsShownOnceAndOnlyWithAMapFragment) {
    profile->VerifyReview();
    EXPECT_FALSE(panel->activeSelf());
    profile->AddMapFragment(1);
    // AddMapFragment requests a save of its own. This frame clears it, so the save checked further
    // down belongs to VerifyReview.
    Frame();
    // The panel opens at once even without a navigation, but hiding the navigation has to wait
    // until there is one.
    navigationExists = false;
    profile->VerifyReview();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(CloudVariables::ReviewAsked());
    EXPECT_TRUE(SavedThisStep());
    Frames(3);
    EXPECT_TRUE(navigationActive) << "waits until the navigation exists";
    navigationExists = true;
    Frames(2);
    EXPECT_FALSE(navigationActive);

    // The panel is closed by hand and the map fragment is still held, so the stored ReviewAsked
    // flag is what keeps the question from coming back.
    panel->SetActive(false);
    profile->VerifyReview();
    EXPECT_FALSE(panel->activeSelf()) << "asked once per player";
}

TEST_F(ReviewTest, AcceptingRequestsThenLaunchesAndThePanelClosesAfterAQuarterSecond) {
    panel->SetActive(true);
    navigationActive = false;
    profile->BeginReview();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->requests, 1);
    EXPECT_EQ(client->launches, 0);
    // The frame counts bracket the quarter second, which is 15 frames: 3 + 3 + 8 = 14 leave the
    // panel open at about 0.23 s, and 8 more make 22, about 0.37 s. The request is over well
    // before that, so closing doesn't hang on the answer of the store.
    Frames(3);
    EXPECT_EQ(client->launches, 1) << "launched once the request has answered";
    Frames(3);
    EXPECT_FALSE(profile->reviewRequestRunning());
    Frames(8);
    EXPECT_TRUE(panel->activeSelf());
    Frames(8);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(navigationActive);
}

TEST_F(ReviewTest, AFailedRequestEndsQuietlyAndThePanelStillCloses) {
    // Set before BeginReview, since the factory hands it to the client on creation. The failed
    // request leads to no launch and one log message, and 20 frames, a third of a second, are
    // enough for the panel to close as usual.
    failWith = "store unavailable";
    panel->SetActive(true);
    LogCapture log(true);
    profile->BeginReview();
    Frames(20);
    EXPECT_EQ(client->requests, 1);
    EXPECT_EQ(client->launches, 0);
    EXPECT_FALSE(profile->reviewRequestRunning());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(log.CountContaining("store unavailable"), 1u);
}

TEST_F(ReviewTest, WithNoPanelToShowNobodyIsAskedAndTheChanceIsKept) {
    profile->AddMapFragment(1);
    Frame();
    // The other condition, a held map fragment, is met, so the absent panel alone decides. The
    // asked flag must stay unset here, because once stored it rules out any later question.
    profile->m_ReviewMessage = nullptr;
    profile->VerifyReview();
    Frames(3);
    EXPECT_FALSE(CloudVariables::ReviewAsked());
    EXPECT_TRUE(navigationActive) << "the navigation is not hidden for a question never put";

    profile->m_ReviewMessage = panel;
    profile->VerifyReview();
    EXPECT_TRUE(panel->activeSelf()) << "asked at the next chance, when the panel is there";
    EXPECT_TRUE(CloudVariables::ReviewAsked());
}

TEST_F(ReviewTest, ASecondTapWhileThePanelClosesIsTheSameAnswer) {
    panel->SetActive(true);
    profile->BeginReview();
    // One frame later the panel is still within its quarter second of closing. The first tap has
    // already decided, so neither the second acceptance nor the refusal after it changes anything.
    Frame();
    profile->BeginReview();
    profile->CancelReview();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->requests, 1);
    Frames(20);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(client->requests, 1);
}

TEST_F(ReviewTest, DecliningOnlyClosesThePanel) {
    panel->SetActive(true);
    // Declining uses the same closing delay but never reaches the client factory. Twenty frames
    // are enough to outlast the delay.
    profile->CancelReview();
    Frames(20);
    EXPECT_FALSE(client) << "no review client was made";
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
