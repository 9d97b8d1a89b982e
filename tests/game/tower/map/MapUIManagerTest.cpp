/*
 * Tests the tower's map from its cards to the start of a run. Opening the map builds a card per
 * dungeon set from the profile's stages, fragments and boss unlocks; pressing play selects the set
 * and opens the potions, and finishing those spends stamina and loads either the dungeon or an
 * advertisement. The advertising service is scripted, so a test sets its readiness and reports the
 * advertisement's end by hand. Profile values are set before the map is opened, since the cards
 * read them then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/dungeon/AdManager.h"
#include "game/runtime/SceneNames.h"
#include "game/tower/TowerScreenTable.h"
#include "game/tower/map/MapButton.h"
#include "game/tower/map/MapUIManager.h"
#include "game/tower/potions/PreparePotionUI.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerScreens.h"
#include "services/NetworkReachability.h"
#include "tests/game/dungeon/ScriptedAdvertising.h"
#include "tests/game/tower/map/MapFixture.h"
#include "tests/services/ReachabilityGuard.h"

using testsupport::ReachabilityGuard;

namespace {

// The tower's map manager with the real screens layer, the advertising manager over a scripted service, and
// marker scenes for the dungeon and the advertisement.
class MapUIManagerTest : public maptest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // Half of this width, 270, is where a centred card is expected further down.
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
        svc::NetworkReachability::SetSetting(true);
        svc::NetworkReachability::SetOffline(false);
        AdManager::GameID = "test-game";
        ads = &Manager<AdManager>("AdManager");
        world.RegisterScene(scenes::kDungeon, [](eng::World& w) { w.CreateObject("Dungeon Marker"); });
        world.RegisterScene(scenes::kIntermediateAd, [](eng::World& w) { w.CreateObject("Ad Marker"); });
        world.RegisterScene("Empty", [](eng::World&) {});
        map = &world.CreateObject("Map")->AddComponent<MapUIManager>();
        // The sets have to be in place before a test opens the map, as the cards are made from
        // them.
        map->m_DungeonSets = sets;
        TowerScreens::Install(world, ContentDatabase::Game(), TowerScreenTable::Rows());
        Frame();
    }
    void TearDown() override {
        // The manager works over the scripted service, so it is destroyed first, with a frame for
        // that to take effect, and the service is released afterwards.
        world.Destroy(&ads->gameObject());
        Frame();
        advertising.reset();
        MapTest::TearDown();
    }
    void OpenMap() {
        ASSERT_NE(TowerScreens::Open(world, "map"), nullptr);
        Frame();
    }
    // Searches the living cards by dungeon id. Null means that the map is closed or has no such
    // card; tests that open the map again look the card up afresh.
    MapButton* Card(const std::string& id) const {
        std::vector<MapButton*> cards;
        world.FindAll<MapButton>(cards);
        for (MapButton* c : cards)
            if (c->m_DungeonSet && c->m_DungeonSet->DungeonID == id) return c;
        return nullptr;
    }
    static std::string TextOf(const eng::Ref<eng::Text>& t) { return t ? t->text : "<none>"; }
    // Asks for the whole hierarchy, so an object under a hidden parent counts as hidden too.
    static bool Shown(const eng::ObjRef& o) { return o && o->activeInHierarchy(); }
    // False when no button of that name is found, and also when the button does not take the
    // click.
    bool Press(const std::string& name) {
        eng::Button* b = eng::UIHitTest::FindButton(world, name);
        return b && b->Click();
    }
    size_t MapEntries(const AdManager::AfterAdList& list) const { return list.size(); }

    ReachabilityGuard reachability;
    // Created with the fixture itself, so the service exists before SetUp makes the manager that
    // uses it.
    std::unique_ptr<dungeontest::ScriptedAdvertising> advertising =
        std::make_unique<dungeontest::ScriptedAdvertising>();
    AdManager* ads = nullptr;
    MapUIManager* map = nullptr;
};

TEST_F(MapUIManagerTest, CardsShowUnlockedNextAndHiddenDungeons) {
    // With 0 stages unlocked the cellar, at level 0, is open, the grotto at level 1 is next and
    // the forge at level 2 is hidden. The next card gives away its fragment count but not its
    // name; the hidden one gives away neither.
    profile->UnlockedStages = 0;
    profile->MapFragments = 0;
    OpenMap();
    MapButton* cellar = Card("cellar");
    MapButton* grotto = Card("grotto");
    MapButton* forge = Card("forge");
    ASSERT_TRUE(cellar && grotto && forge);
    EXPECT_EQ(MapButton::State::Unlocked, cellar->state());
    EXPECT_EQ("The cellar", TextOf(cellar->m_DungeonName));
    EXPECT_TRUE(Shown(cellar->m_MainPlayButton));
    EXPECT_TRUE(Shown(cellar->m_EndlessLocked)) << "no boss beaten yet";
    EXPECT_FALSE(Shown(cellar->m_NotifyLocked));

    EXPECT_EQ(MapButton::State::Next, grotto->state());
    EXPECT_EQ("0/3", TextOf(grotto->m_MapFragmentCount));
    EXPECT_EQ("???", TextOf(grotto->m_DungeonName));
    EXPECT_FALSE(Shown(grotto->m_UnlockDungeonButton)) << "too few fragments: no unlock";
    EXPECT_FALSE(Shown(grotto->m_MainPlayButton));
    EXPECT_TRUE(Shown(grotto->m_NotifyLocked));

    EXPECT_EQ(MapButton::State::Hidden, forge->state());
    EXPECT_EQ("???", TextOf(forge->m_MapFragmentCount));
    EXPECT_EQ("???", TextOf(forge->m_DungeonDescription));
    EXPECT_EQ("", TextOf(forge->m_BossKeyCount));
    EXPECT_FALSE(Shown(forge->m_EndlessPlayButton));
}

TEST_F(MapUIManagerTest, EnoughFragmentsOfferTheUnlockCentreTheCardAndUnlockOnce) {
    profile->UnlockedStages = 0;
    // More than the grotto's cost of 3, to show both the plain "7/3" and that the surplus is lost
    // on unlocking.
    profile->MapFragments = 7;
    OpenMap();
    MapButton* grotto = Card("grotto");
    ASSERT_NE(grotto, nullptr);
    EXPECT_EQ("7/3", TextOf(grotto->m_MapFragmentCount)) << "a count above the cost is shown as it is";
    EXPECT_TRUE(Shown(grotto->m_UnlockDungeonButton));
    EXPECT_TRUE(Shown(grotto->m_UnlockGlow));
    EXPECT_TRUE(grotto->m_UnlockAnimator->IsTriggerSet("CanUnlock"));

    ScrollList* list = map->m_ScrollView.get();
    ASSERT_NE(list, nullptr);
    // The list opens at its start and then glides; the 0.25 seconds are 15 frames for it to bring
    // the card to the middle.
    EXPECT_FLOAT_EQ(0, list->offset());
    Seconds(0.25f);
    // The card's centre now lies at the window's centre.
    const eng::Rect card = grotto->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_NEAR(270, card.center().x, 2);

    ASSERT_TRUE(Press("Unlock_grotto"));
    EXPECT_FALSE(Press("Unlock_grotto")) << "the unlock hides itself";
    // Goes past the hidden button straight to the method. A second unlock would show as stage 2 or
    // as another event in the list.
    grotto->UnlockDungeon();  // a second call before the animation ends
    EXPECT_EQ(1, profile->UnlockedStages);
    EXPECT_EQ(0, profile->MapFragments) << "all seven go, not just the cost";
    EXPECT_EQ((std::vector<int>{1}), UnlockedZones());
    EXPECT_TRUE(grotto->m_UnlockAnimator->IsTriggerSet("Unlock"));
    // The unlock is seen: a ring spreads from the card and fades while the lock pops and goes.
    ASSERT_TRUE(grotto->m_UnlockBurst.get());
    const eng::GameObject& burst = grotto->m_UnlockBurst->gameObject();
    EXPECT_TRUE(burst.activeInHierarchy());
    // The waits add up to 0.1, 0.6, 0.9 and 1.1 seconds after the unlock. The lock pops at the
    // first and is gone by the second; the card still hides its name at the third and shows it at
    // the fourth.
    Seconds(0.1f);
    // Kept as plain numbers, because the burst is read through a reference and goes on changing.
    const float earlySize = burst.transform().localScale.x, earlyAlpha = grotto->m_UnlockBurst->color.a;
    EXPECT_TRUE(Shown(grotto->m_NotifyLocked));
    EXPECT_GT(grotto->m_NotifyLocked->transform().localScale.x, 1.0f) << "the lock pops";
    Seconds(0.5f);
    EXPECT_GT(burst.transform().localScale.x, earlySize);
    EXPECT_LT(grotto->m_UnlockBurst->color.a, earlyAlpha);
    EXPECT_FALSE(Shown(grotto->m_NotifyLocked)) << "the lock is gone half way";
    Seconds(0.3f);
    EXPECT_EQ("???", TextOf(grotto->m_DungeonName)) << "the card turns once its animation has played";
    Seconds(0.2f);
    EXPECT_EQ("The grotto", TextOf(grotto->m_DungeonName));
    EXPECT_TRUE(Shown(grotto->m_MainPlayButton));
    // With one stage unlocked the forge would now count as next, but its card is not redrawn until
    // the map is shown again.
    EXPECT_EQ(MapButton::State::Hidden, Card("forge")->state()) << "the others wait for the next showing";
}

TEST_F(MapUIManagerTest, BossKeysLootAndTheEndlessLockFollowTheSave) {
    profile->UnlockedStages = 1;
    // The flags follow the order of the sets, so the cellar's boss is beaten and the grotto's is
    // not.
    profile->EndlessModeUnlocks = EndlessModeUnlock{{true, false, false}};
    auto key = std::make_shared<InventoryItem>();
    key->ItemName = "Grotto Key";
    key->ItemType = ItemType::BossShard;
    // A key belongs to the dungeon named in its Usage. The item gives that link and the saved
    // record of the same name gives the amount, so both lists are filled: the grotto shows 2, the
    // cellar 0.
    key->Usage = "grotto";
    inventory->InventoryData.SpellShardInventory.push_back(key);
    inventory->InventorySave.SpellShardInventory.push_back({"Grotto Key", 2});
    eng::Sprite coin, shard;
    // The sets are shared with the map manager, so changing them here reaches the cards, provided
    // it happens before the map opens.
    sets[1]->LootIcons = {&coin, &coin};
    sets[1]->SpellShardIcons = {&shard};
    OpenMap();
    EXPECT_EQ("0", TextOf(Card("cellar")->m_BossKeyCount)) << "another dungeon's key does not count";
    EXPECT_EQ("2", TextOf(Card("grotto")->m_BossKeyCount));
    EXPECT_FALSE(Shown(Card("cellar")->m_EndlessLocked));
    EXPECT_TRUE(Shown(Card("grotto")->m_EndlessLocked));

    eng::GameObject* loot = Card("grotto")->m_PossibleLootParent.get();
    ASSERT_NE(loot, nullptr);
    ASSERT_EQ(3, loot->transform().childCount()) << "two loot pictures, then one shard";
    EXPECT_EQ(&coin, loot->transform().GetChild(0)->gameObject().GetComponent<eng::Image>()->sprite);
    // A shard entry is built in two layers: the entry's own image is a backing, and the shard's
    // sprite sits on its first child. Loot entries carry the sprite themselves.
    const eng::GameObject& shardPicture = loot->transform().GetChild(2)->gameObject();
    EXPECT_NE(&shard, shardPicture.GetComponent<eng::Image>()->sprite) << "the backing keeps its own picture";
    EXPECT_EQ(&shard, shardPicture.transform().GetChild(0)->gameObject().GetComponent<eng::Image>()->sprite);
}

TEST_F(MapUIManagerTest, TheRunStartsThroughTheStaminaAndAdvertisementCheck) {
    struct Case {
        const char* what;
        int stamina;
        bool initialised, online;
        const char* scene;
        bool asksToInitialise;
    } cases[] = {
        {"stamina left", 1, true, true, scenes::kDungeon, false},
        {"none left, ready, online", 0, true, true, scenes::kIntermediateAd, false},
        {"none left, not ready, online", 0, false, true, scenes::kDungeon, true},
        {"none left, offline", -1, true, false, scenes::kDungeon, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.LoadSceneNow("Empty");  // nothing but what is kept alive
        // The previous map manager and screens went with their scene, so both are made again. The
        // profile and the advertising manager live on, which is why their values are set anew for
        // the case.
        map = &world.CreateObject("Map")->AddComponent<MapUIManager>();
        map->m_DungeonSets = sets;
        TowerScreens::Install(world, ContentDatabase::Game(), TowerScreenTable::Rows());
        profile->StaminaCount = c.stamina;
        advertising->initialized = c.initialised;
        svc::NetworkReachability::SetOffline(!c.online);
        // Emptied just before the run, so that a request found afterwards was made by this start.
        advertising->initializations.clear();
        OpenMap();
        ASSERT_TRUE(Press("Play_cellar"));
        ASSERT_EQ("potions", TowerScreens::OpenName(world)) << "the potions come first";
        ASSERT_TRUE(Press(PreparePotionUI::kFinishButton));
        // The cost is taken whichever way the run goes, even below zero: 1 becomes 0, 0 becomes -1
        // and -1 becomes -2.
        EXPECT_EQ(c.stamina - 1, profile->StaminaCount) << "every start costs one stamina";
        EXPECT_EQ(c.asksToInitialise, !advertising->initializations.empty());
        const bool viaAd = std::string(c.scene) == scenes::kIntermediateAd;
        // Two entries wait on the advertisement in both lists. When the run goes straight to the
        // dungeon nothing is registered, so the lists must also be empty again after an earlier
        // case has used them.
        EXPECT_EQ(viaAd ? 2u : 0u, ads->AfterAdFinished.size());
        EXPECT_EQ(viaAd ? 2u : 0u, ads->AfterAdFailed.size());
        Frame();
        EXPECT_EQ(c.scene, world.ActiveScene());
        EXPECT_EQ("cellar", profile->SelectedDungeonSet ? profile->SelectedDungeonSet->DungeonID : "");
        if (viaAd) {
            // The scripted service ends nothing by itself, so the result is reported here. It puts
            // stamina back to 2 and leads on to the dungeon one frame later.
            ads->OnAdFinish(AdManager::InterstitialID, svc::ShowResult::Finished);
            EXPECT_EQ(2, profile->StaminaCount) << "the advertisement's reset";
            Frame();
            EXPECT_EQ(scenes::kDungeon, world.ActiveScene());
        }
    }
}

TEST_F(MapUIManagerTest, ChoosingTwiceRegistersOnceAndStartsTheRunOnce) {
    profile->StaminaCount = 0;
    advertising->initialized = true;
    OpenMap();
    ASSERT_TRUE(Press("Play_cellar"));
    // The player leaves the potions unfinished, comes back to the map and chooses again.
    TowerScreens::Close(world);
    // The second opening runs the whole choice again. Entries added twice would start two runs, or
    // reset the stamina twice, when the advertisement ends.
    OpenMap();
    ASSERT_TRUE(Press("Play_cellar"));
    EXPECT_FALSE(profile->EndlessMode);
    PreparePotionUI* prep = PreparePotionUI::Instance();
    ASSERT_NE(prep, nullptr);
    EXPECT_EQ(1u, prep->PrepFinished.size());
    EXPECT_EQ(2u, ads->AfterAdFinished.size()) << "the map's two entries, once";
    EXPECT_EQ(2u, ads->AfterAdSkipped.size());
    EXPECT_EQ(2u, ads->AfterAdFailed.size());
    int runs = 0;
    // Registers the dungeon scene anew with a loader that counts, so a doubled start shows as 2
    // even though the active scene would look the same.
    world.RegisterScene(scenes::kDungeon, [&runs](eng::World& w) {
        ++runs;
        w.CreateObject("Dungeon Marker");
    });
    ASSERT_TRUE(Press(PreparePotionUI::kFinishButton));
    EXPECT_EQ(-1, profile->StaminaCount) << "one start, one stamina";
    Frame();
    ASSERT_EQ(scenes::kIntermediateAd, world.ActiveScene());
    // Skipping is as good as finishing: the run starts and stamina returns to 2.
    ads->OnAdFinish(AdManager::InterstitialID, svc::ShowResult::Skipped);
    Frame();
    EXPECT_EQ(1, runs);
    EXPECT_EQ(2, profile->StaminaCount);
}

TEST_F(MapUIManagerTest, EndlessRunsNeedTheirBossBeaten) {
    // One stage makes both the cellar and the grotto playable, so the boss flag is all that
    // separates them here.
    profile->UnlockedStages = 1;
    profile->EndlessModeUnlocks = EndlessModeUnlock{{true, false, false}};
    OpenMap();
    // The locked button still takes the click, hence ASSERT_TRUE; the refusal shows in what
    // follows, with no set selected and the map still open.
    ASSERT_TRUE(Press("Endless_grotto"));
    EXPECT_EQ(nullptr, profile->SelectedDungeonSet) << "the grotto's boss still stands";
    EXPECT_EQ("map", TowerScreens::OpenName(world));
    ASSERT_TRUE(Press("Endless_cellar"));
    ASSERT_NE(nullptr, profile->SelectedDungeonSet);
    EXPECT_EQ("cellar", profile->SelectedDungeonSet->DungeonID);
    EXPECT_TRUE(profile->EndlessMode);
    EXPECT_EQ("potions", TowerScreens::OpenName(world));
}

TEST_F(MapUIManagerTest, TheFirstVisitPlaysTheMapTutorialOnce) {
    TutorialDefinition script;
    map->m_TutorialData = &script;
    int shown = 0;
    // Counts the request in place of showing a tutorial. The completion callback is never called,
    // so the flag checked below is stored without waiting for the tutorial to end.
    profile->hooks.ShowTutorial = [&shown](const TutorialDefinition&, std::function<void()>) { ++shown; };
    // Cleared before the map opens, as the opening reads it. The second opening finds it set and
    // stays quiet.
    CloudVariables::SetMapInitialized(false);
    OpenMap();
    EXPECT_EQ(1, shown);
    EXPECT_TRUE(CloudVariables::MapInitialized());
    TowerScreens::Close(world);
    OpenMap();
    EXPECT_EQ(1, shown);
}

}  // namespace
