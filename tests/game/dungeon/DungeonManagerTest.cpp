/*
 * Plays whole dungeon runs in the scene, from a list of room entries to the result screen and the
 * way home. Each test starts a run with its own entries, lets time pass in seconds or frames, and
 * reads the captions, overlay, panels and the run's counters. Some tests set the counters or force
 * a roll and call the event choice directly, to reach a case without playing up to it. The waits
 * matter: rooms change only when the screen is black, so many checks sit just before or just after
 * the end of a fade.
 */
#include <gtest/gtest.h>

#include "game/catalogue/Potion.h"
#include "game/combat/BossAltar.h"
#include "game/combat/Enemy.h"
#include "game/combat/Obstacle.h"
#include "game/dungeon/DungeonManager.h"
#include "game/dungeon/RestEvent.h"
#include "game/fx/AudioManager.h"
#include "game/fx/MusicPlayer.h"
#include "game/ui/Tutorial.h"
#include "tests/game/dungeon/RunFixture.h"

using runtest::Content;
using runtest::RunFixture;

namespace {

// Adds to the shared run fixture the boss shard and short questions about the room's current
// event. The two event questions answer false when the room has no event, so a test may ask them
// at any time.
class DungeonManagerTest : public RunFixture {
protected:
    // The shard goes in before StartRun in these tests, because the run notes at its start or at
    // the boss entry whether the player holds one.
    void GiveShard() {
        auto shard = Content().Item("Rat King's Sigil");
        ASSERT_NE(shard, nullptr);
        inventory->AddItemToInventory(shard->Item);
    }
    bool IsEnemy() const { return Event() && Event()->GetComponent<Enemy>(); }
    bool IsObstacle() const { return Event() && Event()->GetComponent<Obstacle>(); }
    bool InList(const std::vector<std::string>& names, const std::string& name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// One entry of each kind in the order of a real run, with the boss shard in hand so that the boss
// entry brings the altar. Each stage must be finished in its own way before the next appears: loot
// closed, rest answered, boss killed.
TEST_F(DungeonManagerTest, ANormalRunWithTheShardGoesFromBattleToRestToBossToCompletionAndHome) {
    GiveShard();
    StartRun({"Battle", "Rest", "Boss", "Completion"});
    EXPECT_EQ(Caption(), "Stage 1");
    EXPECT_TRUE(IsEnemy());
    EXPECT_TRUE(InList(set->EnemyNames, EventName()));
    EXPECT_TRUE(InList(set->RoomNames, RoomName()));
    EXPECT_EQ(run->m_EntranceAudioID, "Battle");
    ASSERT_NE(AudioManager::Instance(), nullptr);
    EXPECT_EQ(AudioManager::Instance()->BattleEntrance->playCount(), 1) << "the battle's sting is heard";
    ASSERT_NE(MusicPlayer::Instance(), nullptr);
    EXPECT_EQ(MusicPlayer::Instance()->current(), set->BackgroundAudio) << "the dungeon's own tune";
    EXPECT_EQ(world.renderSettings.skybox.name, set->SkyboxMaterial);
    EXPECT_EQ(player->spawnedEvent.get(), Event()->GetComponent<Entity>()) << "the enemy is the player's target";

    KillEvent();
    WaitForLoot();
    ASSERT_TRUE(LootShown());
    EXPECT_EQ(Event(), nullptr) << "the body is cleared before the loot";
    EXPECT_EQ(PanelNames().size(), run->lastLoot().size());
    Press("CloseLoot");
    EXPECT_FALSE(LootShown());
    WaitForRoomChange();

    // The rest room: no HUD while it is shown; offline, the move-on control comes with the heal.
    EXPECT_EQ(Caption(), "Stage 2");
    ASSERT_NE(Event(), nullptr);
    EXPECT_NE(Event()->GetComponent<RestEvent>(), nullptr);
    EXPECT_FALSE(HudShown());
    EXPECT_FALSE(Shown("ExitButton")) << "the rest room hides the way out until the player has answered";
    // The heal takes about two seconds, so this wait ends just after it.
    Seconds(2.1f);
    EXPECT_FALSE(HudShown());
    EXPECT_TRUE(Shown("ExitButton")) << "offline no question comes: the way out returns with the heal";
    Press("MoveOnButton");
    WaitForRoomChange();

    // The altar, then the boss.
    EXPECT_EQ(Caption(), "Stage 3");
    EXPECT_TRUE(HudShown()) << "back on for a room with an entity";
    auto* altar = Event() ? Event()->GetComponent<BossAltar>() : nullptr;
    ASSERT_NE(altar, nullptr);
    EXPECT_EQ(run->m_EntranceAudioID, "Boss");
    altar->SummonBoss();
    // The boss replaces the altar as the room's event about a second after the summons, so the
    // event is looked up again and the altar pointer is not used past this point.
    Seconds(1.1f);
    EXPECT_EQ(EventName(), set->BossName);
    KillEvent();
    WaitForLoot();
    ASSERT_TRUE(LootShown());
    ASSERT_EQ(run->lastLoot().size(), 3u) << "the frontier dungeon's boss gives a map fragment and two draws";
    EXPECT_EQ(PanelNames().front(), "Map Fragment");
    Press("CloseLoot");
    WaitForRoomChange();

    // The end room, its caption and its completion loot; closing the panel goes home.
    EXPECT_EQ(RoomName(), set->EndRoomName);
    EXPECT_EQ(Caption(), "Run Completed!");
    EXPECT_EQ(Event(), nullptr);
    EXPECT_EQ(AudioManager::Instance()->CompletionEntrance->playCount(), 1)
        << "the end room has no event, but its sting";
    WaitForLoot();
    ASSERT_TRUE(LootShown());
    EXPECT_EQ(run->m_CurrentLootType, LootType::Completion);
    Press("CloseLoot");
    // Ends just short of the one-second fade, so the result must not show yet. The loop then
    // counts the frames until it does, and its limit of 60 keeps a result that never comes from
    // hanging the test.
    Seconds(0.95f);
    EXPECT_FALSE(ResultShown());
    int frames = 0;
    while (!ResultShown() && frames < 60) {
        Frame();
        ++frames;
    }
    EXPECT_LE(frames, 6) << "after the last room the result shows at once, the screen already black";
    EXPECT_EQ(ResultText("ResultTitle"), "Run Completed!");
    EXPECT_EQ(ResultText("ResultProgress"), "All 4 stages cleared");
    // The shard counts as lost because the altar used it up, while the boss's fragment is listed
    // as won.
    EXPECT_NE(ResultText("ResultWon").find("Map Fragment"), std::string::npos) << ResultText("ResultWon");
    EXPECT_NE(ResultText("ResultLost").find("Rat King's Sigil (spent at the altar)"), std::string::npos)
        << ResultText("ResultLost");
    GoHome();
}

TEST_F(DungeonManagerTest, TheBossEntryIsARandomChoiceWithoutTheShardOrInAnEndlessRun) {
    // One forced roll and the event it must lead to; shard and endless decide which limit the roll
    // is held against.
    struct Case {
        const char* what;
        bool shard;
        bool endless;
        int roll;
        bool obstacle;
    };
    // The cases sit on both sides of each limit. Without the shard a normal run gives an obstacle
    // from 81 up, and an endless run with the shard from 61 up. The last case shows that 61 is
    // still a battle in an endless run without it.
    const Case cases[] = {
        {"no shard, roll 80", false, false, 80, false},
        {"no shard, roll 81", false, false, 81, true},
        {"endless with shard, roll 60", true, true, 60, false},
        {"endless with shard, roll 61", true, true, 61, true},
        {"endless without shard, roll 61", false, true, 61, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The inventory carries over from case to case, so a shard is given only when none is left
        // and cleared where the case wants none.
        if (c.shard && inventory->InventoryData.SpellShardInventory.empty()) GiveShard();
        if (!c.shard) inventory->InventoryData.SpellShardInventory.clear();
        StartRun({"Boss"}, c.endless);
        // StartRun has already chosen an event for the first room. If that was an obstacle, the
        // ban on two in a row would decide instead of the roll.
        run->m_LastWasObstacle = false;
        // Forced only now, so that the roll meets the choice under test and not a draw made while
        // the run starts.
        world.random.ForceInt(c.roll);
        eng::GameObject* chosen = run->GetEvent();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetComponent<Obstacle>() != nullptr, c.obstacle);
        EXPECT_EQ(chosen->GetComponent<BossAltar>(), nullptr);
        EXPECT_EQ(run->m_EntranceAudioID, c.obstacle ? "Obstacle" : "Battle");
        // The run notes the shard in endless runs too, although the altar does not appear there.
        EXPECT_EQ(run->bossShard != nullptr, c.shard);
    }
}

TEST_F(DungeonManagerTest, NoTwoObstaclesFromARandomChoiceButAnObstacleEntryStillGivesOne) {
    StartRun({"Obstacle", "Random", "Obstacle", "Obstacle"});
    EXPECT_TRUE(IsObstacle());
    EXPECT_EQ(run->m_EntranceAudioID, "Obstacle");
    EXPECT_TRUE(run->m_LastWasObstacle);
    // Setting the counter picks the entry that GetEvent reads next, with no fade or room change in
    // between.
    run->RoomCount = 1;
    // In the boss entry's choice high rolls give the obstacle, so with 99 the battle must come
    // from the obstacle just before it.
    world.random.ForceInt(99);
    eng::GameObject* random = run->GetEvent();
    ASSERT_NE(random, nullptr);
    EXPECT_NE(random->GetComponent<Enemy>(), nullptr) << "\"Random\" right after an obstacle is a battle";
    EXPECT_FALSE(run->m_LastWasObstacle);

    // The third entry is an obstacle and puts the flag back, so the fourth is asked for directly
    // after one.
    run->RoomCount = 2;
    ASSERT_NE(run->GetEvent(), nullptr);
    run->RoomCount = 3;
    eng::GameObject* second = run->GetEvent();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetComponent<Obstacle>(), nullptr) << "an \"Obstacle\" entry is an obstacle whatever came before";
}

TEST_F(DungeonManagerTest, AnEndlessRunLoopsBackToTheFirstEntryAndKeepsCounting) {
    StartRun({"Battle", "Rest", "Boss", "Completion"}, true);
    EXPECT_EQ(world.renderSettings.skybox.name, set->DarkModeSkyBoxMaterial);
    // Straight to the last entry, as if three rooms had been passed.
    run->RoomCount = 2;
    // The two counters part in an endless run: RoomCount is the place in the list of entries,
    // TotalRoomCount goes on rising and gives the caption. After the skip the total is 3, hence
    // "Stage 4".
    run->TotalRoomCount = 2;
    run->SkipRoom();
    // Just past the one-second fade to black, at which the rooms change.
    Seconds(1.05f);
    EXPECT_EQ(run->RoomCount, 0) << "\"Completion\" goes back to the first entry";
    EXPECT_EQ(run->TotalRoomCount, 3);
    EXPECT_EQ(Caption(), "Stage 4");
    EXPECT_TRUE(InList(set->RoomNames, RoomName())) << "an endless run never shows the end room";
    EXPECT_TRUE(IsEnemy());
    // The change has to end first, because a skip asked for during a change does not pass a
    // further room.
    WaitForRoomChange();
    run->SkipRoom();
    WaitForRoomChange();
    EXPECT_EQ(Caption(), "Stage 5");
    ASSERT_NE(Event(), nullptr);
    EXPECT_NE(Event()->GetComponent<RestEvent>(), nullptr);
    EXPECT_EQ(Scene(), scenes::kDungeon);
}

TEST_F(DungeonManagerTest, ARoomChangeFadesToBlackSwitchesRoomsAndFadesBackThenShowsTheBanner) {
    StartRun({"Battle", "Battle"});
    Seconds(3);  // the first banner has played
    ASSERT_FLOAT_EQ(Overlay(), 0);
    // Kept only to compare addresses. The object goes with its room, so it must not be used
    // through this pointer after the change.
    eng::GameObject* first = Event();
    run->SkipRoom();
    // Halfway through a one-second fade, hence an overlay of about 0.5. With the next wait 1.05 s
    // have passed, and with the one after it 2.05 s, just beyond the fade back.
    Seconds(0.5f);
    EXPECT_NEAR(Overlay(), 0.5f, 0.05f);
    EXPECT_EQ(Event(), first) << "still the old room while the screen darkens";
    Seconds(0.55f);
    EXPECT_NEAR(Overlay(), 1.0f, 0.06f) << "black after one FadeTime";
    EXPECT_EQ(run->RoomCount, 1) << "the rooms change in the frame the screen is black";
    EXPECT_NE(Event(), first);
    Seconds(1.0f);
    EXPECT_NEAR(Overlay(), 0.0f, 0.03f) << "clear again after two";
    Frames(2);
    EXPECT_TRUE(run->m_RoomCountObject->activeSelf()) << "the banner follows the change";
    EXPECT_TRUE(run->ShowRoomIntro);
    // Together with the two frames above this stays just under 1.5 s, and the next tenth of a
    // second goes past it.
    Seconds(1.45f);
    EXPECT_FALSE(run->ShowRoomOutro);
    Seconds(0.1f);
    EXPECT_TRUE(run->ShowRoomOutro) << "the outro fires 1.5 s in";
    Seconds(1.0f);
    EXPECT_FALSE(run->m_RoomCountObject->activeSelf());

    // A second request during a change passes one room, not two.
    run->SkipRoom();
    run->SkipRoom();
    // Up to the frame the last entry is passed; the tower loads in the frame after it.
    for (int i = 0; i < 90 && run->FinishRoomState != RoomChange::kRunFinished; ++i) Frame();
    ASSERT_EQ(Scene(), scenes::kDungeon);
    // The list has two entries, so 2 is one past its end. Had both requests counted, the counter
    // would have gone beyond that.
    EXPECT_EQ(run->RoomCount, 2);
    EXPECT_EQ(run->TotalRoomCount, 2);
    EXPECT_EQ(run->FinishRoomState, RoomChange::kRunFinished);
    Frames(2);
    GoHome();
}

// The dungeon scene has a tutorial runner of its own: the tower's went with the tower.
TEST_F(DungeonManagerTest, TheFirstRoomOfThePlayersFirstRunOpensTheBattleTutorialOnce) {
    // Must be cleared before StartRun, since the first room's arrival is what opens the tutorial
    // and sets the flag again.
    CloudVariables::SetBattleInitialized(false);
    StartRun({"Battle", "Battle"});
    Tutorial* tutorial = Tutorial::Instance();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->InTutorial);
    EXPECT_EQ(tutorial->m_TutorialData.name, "battle");
    ASSERT_TRUE(tutorial->m_TutorialHolder);
    EXPECT_TRUE(tutorial->m_TutorialHolder->activeSelf()) << "the speech panel shows over the room";
    EXPECT_TRUE(player->isPaused());
    EXPECT_TRUE(Event()->GetComponent<Enemy>()->isPaused());
    EXPECT_TRUE(CloudVariables::BattleInitialized());
    int shows = 0;
    // Put in place once the battle tutorial is already open, so it counts only later requests,
    // which must be none.
    profile->hooks.ShowTutorial = [&shows](const TutorialDefinition&, std::function<void()>) { ++shows; };
    // The limit of 20 steps makes a tutorial that never ends fail the checks below instead of
    // looping for ever.
    for (int i = 0; i < 20 && tutorial->InTutorial; ++i) tutorial->NextStage();
    EXPECT_TRUE(player->isPaused()) << "the fight waits for the panel to close";
    // Lets the panel close; only then are the player and the enemy released.
    Seconds(0.6f);
    EXPECT_FALSE(tutorial->m_TutorialHolder->activeSelf());
    EXPECT_FALSE(player->isPaused());
    EXPECT_FALSE(Event()->GetComponent<Enemy>()->isPaused());

    run->SkipRoom();
    WaitForRoomChange();
    EXPECT_EQ(run->RoomCount, 1);
    EXPECT_EQ(shows, 0) << "no later room shows it again";
}

TEST_F(DungeonManagerTest, LeavingAndDyingFadeOverTheirOwnLengthsToTheirResultThenTheTower) {
    // The two ways to end a run early, with the length of the fade, the title of the result and
    // whether the current room's loot is named as lost.
    struct Case {
        const char* what;
        bool die;
        float fade;
        const char* title;
        bool roomLootLost;
    };
    for (const Case& c : {Case{"exit control", false, 1.0f, "You Left the Dungeon", false},
                          Case{"death", true, 2.0f, "You Have Fallen", true}}) {
        SCOPED_TRACE(c.what);
        StartRun({"Battle", "Battle", "Battle"});
        KillEvent();
        WaitForLoot();
        // Read while the panel is open, to be looked for in the result after the next room has
        // been entered.
        const std::vector<std::string> won = PanelNames();
        ASSERT_FALSE(won.empty());
        Press("CloseLoot");
        WaitForRoomChange();
        if (c.die) {
            // One point of health against a hit of ten million, so that the blow is deadly even if
            // much of it is held off.
            player->health = 1;
            player->Damage(1e7f, Element::Arcane);
        } else {
            Press("ExitButton");
            Press("ConfirmLeave");
        }
        // A tenth of a second before black: the overlay is at about 0.9 after 0.9 s of leaving and
        // about 0.95 after 1.9 s of dying, both above the 0.85 asked for below.
        Seconds(c.fade - 0.1f);
        EXPECT_EQ(Scene(), scenes::kDungeon);
        EXPECT_GT(Overlay(), 0.85f);
        EXPECT_TRUE(player->isShutDown());
        EXPECT_FALSE(ResultShown()) << "not before the screen is black";
        Seconds(0.2f);
        ASSERT_TRUE(ResultShown());
        EXPECT_EQ(ResultText("ResultTitle"), c.title);
        // One of the three rooms is finished and the second entered, so the stage reached is 2 in
        // both cases.
        EXPECT_EQ(ResultText("ResultProgress"), "Reached stage 2 of 3");
        EXPECT_NE(ResultText("ResultWon").find(won.front()), std::string::npos)
            << "the first room's loot is kept: " << ResultText("ResultWon");
        // Both sides are compared as truth values, so leaving must not name the loot of stage 2
        // and dying must.
        EXPECT_EQ(ResultText("ResultLost").find("The loot of stage 2") != std::string::npos, c.roomLootLost)
            << ResultText("ResultLost");
        EXPECT_FALSE(Shown("ExitButton"));
        Seconds(3);
        EXPECT_EQ(Scene(), scenes::kDungeon) << "the result waits for the player";
        GoHome();
        world.LoadSceneNow(scenes::kDungeon);  // the next case's run starts from a fresh scene
    }
}

TEST_F(DungeonManagerTest, TheExitControlAsksFirstAndTheBattleHoldsStillWhileThePlayerDecides) {
    StartRun({"Battle", "Battle"});
    Seconds(3);
    auto* enemy = Event()->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    Press("ExitButton");
    EXPECT_TRUE(Shown("ConfirmLeave"));
    EXPECT_TRUE(player->isPaused());
    EXPECT_TRUE(enemy->isPaused());
    // The timer is compared as well as the paused flag, to show that time really stands still for
    // the enemy behind the question.
    const float attackTimer = enemy->attackTimer;
    Seconds(3);
    EXPECT_EQ(Scene(), scenes::kDungeon);
    EXPECT_FLOAT_EQ(Overlay(), 0) << "no leaving without a yes";
    EXPECT_FLOAT_EQ(enemy->attackTimer, attackTimer) << "the enemy does not swing while the player decides";
    Press("StayInRun");
    EXPECT_FALSE(Shown("ConfirmLeave"));
    EXPECT_FALSE(player->isPaused());
    EXPECT_FALSE(enemy->isPaused());
    Seconds(2);
    EXPECT_FALSE(ResultShown());

    // A battle held by something else (the first battle's tutorial) stays held after a "stay".
    player->Pause(true);
    enemy->Pause(true);
    Press("ExitButton");
    Press("StayInRun");
    EXPECT_TRUE(player->isPaused());
    EXPECT_TRUE(enemy->isPaused());
    // Release the outside hold before leaving for good, so that the last part starts from a
    // running battle.
    player->Pause(false);
    enemy->Pause(false);

    Press("ExitButton");
    Press("ConfirmLeave");
    EXPECT_FALSE(Shown("ConfirmLeave"));
    // Just past the one-second fade of leaving, when the result is due.
    Seconds(1.1f);
    EXPECT_TRUE(ResultShown());
}

TEST_F(DungeonManagerTest, ThePotionsDrunkInTheRunAreWhatItLost) {
    auto healing = Content().PotionEntry("Healing Draught");
    ASSERT_TRUE(healing && healing->potion);
    // Two separate copies, so drinking one leaves the other whole and the catalogue's own potion
    // is not the one used.
    inventory->PreparedPotions.potions = {std::make_shared<Potion>(*healing->potion),
                                          std::make_shared<Potion>(*healing->potion)};
    StartRun({"Battle", "Battle"});
    // Takes the first belt place; the second draught has to stay there, or the result would name
    // more than one as drunk.
    player->ForceConsumePotion(0);  // taken from the belt whatever its action does
    ASSERT_EQ(player->potionBelt[0], nullptr) << "the draught was drunk";
    Press("ExitButton");
    Press("ConfirmLeave");
    Seconds(1.1f);
    ASSERT_TRUE(ResultShown());
    EXPECT_EQ(ResultText("ResultLost"), "Healing Draught (drunk)") << "the second draught is still in the belt";
    // No enemy was killed and no loot shown, so the won side falls back to its line for an empty
    // run.
    EXPECT_EQ(ResultText("ResultWon"), "Nothing won this time.");
}

TEST_F(DungeonManagerTest, AnEntryThatIsNoEventGivesAnEmptyRoomLeftThroughTheExit) {
    // "Treasure" stands for any entry the run has no event for. The second entry makes sure there
    // would be a room to move on to.
    StartRun({"Treasure", "Battle"});
    EXPECT_EQ(Event(), nullptr);
    EXPECT_FALSE(RoomName().empty()) << "the room itself is still shown";
    // With no event there is nothing to kill and no loot to close, the steps that move the other
    // rooms on, so the count must still be 0 after five seconds.
    Seconds(5);
    EXPECT_EQ(run->RoomCount, 0) << "nothing finishes it";
    Press("ExitButton");
    Press("ConfirmLeave");
    // The exit works without an event in the room: the fade is over by now and GoHome goes on from
    // the result.
    Seconds(1.2f);
    GoHome();
}

}  // namespace
