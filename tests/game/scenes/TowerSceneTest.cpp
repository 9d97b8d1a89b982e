#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/RailCart.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/DungeonManager.h"
#include "game/scenes/TowerScene.h"
#include "game/tower/navigation/MenuNavigationPanel.h"
#include "game/tower/navigation/NavigationSpot.h"
#include "game/tower/navigation/TowerNavigationManager.h"
#include "game/tower/navigation/TowerStations.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/Tutorial.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/game/scenes/PatchedContent.h"
#include "tests/services/TestSupport.h"

namespace {

class TowerSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.world.input.screenWidth = 540;
        game.world.input.screenHeight = 960;
        game.Settle();
        ASSERT_EQ(scenes::kTower, game.world.ActiveScene());
        ASSERT_TRUE(game.profile().IsInitialized);
        nav = TowerNavigationManager::Instance();
        stations = TowerStations::Instance();
        ASSERT_TRUE(nav && stations);
    }
    // The script showing, read to its end as a player does: its rename answered, every line moved past, the
    // panel closed.
    void ReadLesson() {
        for (int i = 0; i < 40; ++i) {
            Tutorial* t = Tutorial::Instance();
            if (!t || (!t->InTutorial && !t->Closing())) return;
            // Answered as a player does, so the panel closes: left open, it would cover the tower's view.
            if (t->InTutorial && t->CurrentStage() == "RENAME")
                Press("RenameConfirm");
            else if (t->InTutorial)
                t->NextStage();
            Seconds(0.5f);
        }
        FAIL() << "the lesson did not end";
    }
    // A new game's first lessons as a player meets them: the welcome, the brewing table it leads to and the
    // spell book the table's lesson leads to; then back on the rail before the lectern.
    void FinishFirstLessons() {
        ReadLesson();
        Seconds(1.2f);
        ReadLesson();
        ASSERT_TRUE(Press(TowerScreens::kCloseButton));
        Seconds(1.2f);
        ReadLesson();
        ASSERT_TRUE(Press(TowerScreens::kCloseButton));
        Seconds(1.2f);
    }
    std::string Lesson() const {
        const Tutorial* t = Tutorial::Instance();
        return t && t->InTutorial ? t->m_TutorialData.name : "";
    }
    bool Press(const std::string& name) {
        eng::Button* b = eng::UIHitTest::FindButton(game.world, name);
        return b && b->Click();
    }
    void Seconds(float s) { game.Frames(static_cast<int>(s * 60 + 0.5f)); }
    // A finger down on one frame and up on the next, on the spot.
    void Tap(eng::Vec2 at) {
        eng::Touch touch;
        touch.position = at;
        for (const eng::TouchPhase phase : {eng::TouchPhase::Began, eng::TouchPhase::Ended}) {
            touch.phase = phase;
            game.world.input.AddTouch(touch);
            game.Frames(1);
            game.world.input.ClearTouches();
        }
    }

    progresstest::GameRun game{""};
    TowerNavigationManager* nav = nullptr;
    TowerStations* stations = nullptr;
};

TEST_F(TowerSceneTest, ANewGameStandsBeforeAStationWithItsSpotsShownOnceItsFirstLessonsEnd) {
    for (const eng::ObjRef& spot : nav->NavigationSpots)
        EXPECT_FALSE(spot && spot->activeSelf()) << "the welcome comes before walking the tower";
    FinishFirstLessons();
    EXPECT_EQ("rail", stations->SpotName());
    const TowerStations::Station* faced = stations->Nearest(nav->CurrentDollyPosition);
    ASSERT_NE(faced, nullptr);
    EXPECT_FLOAT_EQ(faced->railPosition, nav->CurrentDollyPosition);
    for (const eng::ObjRef& spot : nav->NavigationSpots) {
        ASSERT_TRUE(spot);
        EXPECT_TRUE(spot->activeSelf()) << spot->name() << ": the spots show once the lessons have ended";
    }
    EXPECT_EQ(6u, stations->stations.size());
}

// Each lesson's last line names where the master goes next; the camera goes there, at once or as the player
// steps back from the station, and the lesson of the station it reaches plays once.
TEST_F(TowerSceneTest, EachLessonLeadsTheCameraWhereItsLastLineSays) {
    EXPECT_EQ("new_game", Lesson());
    ReadLesson();  // "Come with me to the brewing table"
    Seconds(1.2f);
    EXPECT_EQ("brewing", stations->SpotName());
    EXPECT_EQ("brewing", TowerScreens::OpenName(game.world));
    EXPECT_EQ("brewing", Lesson());
    ReadLesson();  // "Next, your spell book awaits"
    EXPECT_EQ("brewing", stations->SpotName()) << "the camera waits for the player to step back";
    ASSERT_TRUE(Press(TowerScreens::kCloseButton));
    Seconds(1.2f);
    EXPECT_EQ("spells", stations->SpotName());
    EXPECT_EQ("spells", TowerScreens::OpenName(game.world));
    EXPECT_EQ("spell_book", Lesson());
    ReadLesson();
    ASSERT_TRUE(Press(TowerScreens::kCloseButton));
    Seconds(1.2f);
    EXPECT_EQ("rail", stations->SpotName()) << "the spell book's lesson leads nowhere";

    ASSERT_TRUE(Press(std::string(TowerScene::kGotoPrefix) + "spells"));
    Seconds(1.2f);
    EXPECT_EQ("spells", TowerScreens::OpenName(game.world));
    EXPECT_EQ("", Lesson()) << "the spell book's lesson plays once";
    ASSERT_TRUE(Press(TowerScreens::kCloseButton));
    Seconds(1.2f);

    // Shards bring a new crafter to the crafting altar, and its lesson ("Now, the map awaits") to the map.
    game.inventory().AddItemToInventory(progresstest::TestContent().Item("Splash Shard")->Item, 2);
    ASSERT_TRUE(game.profile().hooks.NavigateToSpell);
    game.profile().hooks.NavigateToSpell();
    Seconds(1.2f);
    EXPECT_EQ("crafting", stations->SpotName());
    EXPECT_EQ("crafting", TowerScreens::OpenName(game.world));
    EXPECT_EQ("spell_crafting", Lesson());
    ReadLesson();
    ASSERT_TRUE(Press(TowerScreens::kCloseButton));
    Seconds(1.2f);
    EXPECT_EQ("map", stations->SpotName());
    EXPECT_EQ("map", TowerScreens::OpenName(game.world));
}

TEST_F(TowerSceneTest, ATapOnAStationOpensItsScreenAndItsCloseControlLeadsBack) {
    FinishFirstLessons();
    ASSERT_TRUE(stations->Face("map"));
    game.Frames(1);
    // Tap where the map table is seen: the finger goes down and up on the spot.
    eng::GameObject* spot = game.world.FindObject("Spot map");
    ASSERT_NE(spot, nullptr);
    const eng::Vec3 s = eng::Camera::Main()->WorldToScreenPoint(spot->transform().position());
    Tap({s.x, s.y});
    EXPECT_EQ("map", stations->SpotName());
    Seconds(1.2f);
    EXPECT_EQ("map", TowerScreens::OpenName(game.world));
    ASSERT_TRUE(Press(TowerScreens::kCloseButton));
    game.Frames(2);
    EXPECT_EQ("rail", stations->SpotName());
    EXPECT_FLOAT_EQ(stations->Find("map")->railPosition, nav->CurrentDollyPosition);
    Seconds(1.1f);
    EXPECT_TRUE(game.world.FindObject("Spot map")) << "the spots come back with the rail view";
}

// The station row and its toggle lie beside the station in view, never before it, whichever station the rail
// faces; and a press on the toggle is the panel's alone.
TEST_F(TowerSceneTest, TheStationRowAndItsToggleNeverCoverTheStationInView) {
    FinishFirstLessons();
    eng::GameObject* toggle = game.world.FindObject(TowerScene::kMenuToggle);
    eng::GameObject* row = game.world.FindObject("NavigationButtons");
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(stations->m_StationPictures.size(), stations->stations.size());
    auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (size_t i = 0; i < stations->stations.size(); ++i) {
        const TowerStations::Station& station = stations->stations[i];
        SCOPED_TRACE(station.name);
        ASSERT_TRUE(stations->Face(station.name));
        Seconds(0.5f);
        // The station's picture as the camera sees it: the bounds of its four corners on the screen.
        const eng::GameObject* picture = stations->m_StationPictures[i].get();
        ASSERT_NE(picture, nullptr);
        const eng::Vec3 size = picture->transform().localScale;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const float u : {-0.5f, 0.5f})
            for (const float v : {-0.5f, 0.5f}) {
                const eng::Vec3 corner = picture->transform().position() +
                                         picture->transform().rotation() * eng::Vec3{u * size.x, v * size.y, 0};
                const eng::Vec3 at = eng::Camera::Main()->WorldToScreenPoint(corner);
                x0 = std::min(x0, at.x), y0 = std::min(y0, at.y), x1 = std::max(x1, at.x), y1 = std::max(y1, at.y);
            }
        const eng::Rect seen{x0, y0, x1 - x0, y1 - y0};
        ASSERT_GT(seen.width, 100) << "the station fills a good part of the view";
        EXPECT_FALSE(overlap(seen, toggle->GetComponent<eng::RectTransform>()->ScreenRect()));
        ASSERT_TRUE(row->activeInHierarchy());
        EXPECT_FALSE(overlap(seen, row->GetComponent<eng::RectTransform>()->ScreenRect()));

        // Closed and opened again, so the row is open for the next station's look.
        const eng::Vec2 at = toggle->GetComponent<eng::RectTransform>()->ScreenRect().center();
        ASSERT_TRUE(eng::UIHitTest::IsOverUI(game.world, at));
        for (int press = 0; press < 2; ++press) {
            Tap(at);
            Seconds(1.2f);
        }
        EXPECT_FLOAT_EQ(1.0f, MenuNavigationPanel::Instance()->openness());
        EXPECT_EQ("rail", stations->SpotName());
        EXPECT_EQ("", TowerScreens::OpenName(game.world));
    }
}

TEST_F(TowerSceneTest, TheArrowsGlideFromStationToStationAndStopAtTheEnds) {
    // Starts from a known station: one turn right leads to the map, and three end at the shop.
    // Each press gets 24 frames to finish its glide, so the positions can be compared exactly.
    ASSERT_TRUE(stations->Face("crafting"));
    ASSERT_TRUE(Press(TowerScene::kTurnRight));
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(stations->Find("map")->railPosition, nav->CurrentDollyPosition);
    ASSERT_TRUE(Press(TowerScene::kTurnRight));
    Seconds(0.4f);
    ASSERT_TRUE(Press(TowerScene::kTurnRight));
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(stations->Find("shop")->railPosition, nav->CurrentDollyPosition) << "the last station";
    EXPECT_EQ("Shop Counter", stations->m_StationTitle->text);
}

TEST_F(TowerSceneTest, FromTheMapTheApprenticeSetsOutWithTheChosenPotions) {
    // Goes to the map by its button, without ending the welcome or tapping a spot.
    ASSERT_TRUE(Press(std::string(TowerScene::kGotoPrefix) + "map"));
    Seconds(1.2f);
    ASSERT_TRUE(Press("Play_cellar"));
    ASSERT_EQ("potions", TowerScreens::OpenName(game.world));
    ASSERT_TRUE(Press("PreparePotion0"));
    // Read just before setting out, so the difference of one is the price of the start itself.
    const int stamina = game.profile().StaminaCount;
    ASSERT_TRUE(Press("FinishSelection"));
    game.Frames(2);
    ASSERT_EQ(scenes::kDungeon, game.world.ActiveScene());
    EXPECT_EQ(stamina - 1, game.profile().StaminaCount);
    EXPECT_EQ("cellar", game.profile().SelectedDungeonSet->DungeonID);
    EXPECT_FALSE(game.spells().PreparedSpellBook->spells.empty()) << "an empty book is filled from the learned spells";
    PlayerWizard* player = PlayerWizard::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(game.inventory().InventoryData.PotionInventory.empty());
    EXPECT_EQ(game.inventory().InventoryData.PotionInventory[0], player->potionBelt[0]);
    EXPECT_EQ(nullptr, player->potionBelt[1]) << "only the potion chosen";
}

}  // namespace

namespace {

// A scene file with values far past any tower: the check reports them, and the tower the game builds from the
// same file holds them inside their bounds, so it neither runs out of memory nor makes a room of no size.
TEST(TowerSceneFileTest, AHostileSceneFileBuildsATowerInsideItsBounds) {
    struct Case {
        const char* what;
        std::function<void(eng::Json&)> edit;
        std::function<void(eng::World&)> held;
    } cases[] = {
        {"a station numbered a billion", [](eng::Json& j) { j["stations"][0]["station"] = 1e9; },
         [](eng::World&) {
             const TowerNavigationManager* nav = TowerNavigationManager::Instance();
             ASSERT_NE(nav, nullptr);
             EXPECT_LE(nav->CameraPositions.size(), 33u) << "a camera for every number up to the highest";
         }},
        {"a station turned inside out",
         [](eng::Json& j) {
             j["stations"][0]["size"] = {-1e9, -1e9};
         },
         [](eng::World& w) {
             const eng::GameObject* picture = w.FindObject("Station brewing");
             ASSERT_NE(picture, nullptr);
             EXPECT_GT(picture->transform().localScale.x, 0);
             EXPECT_GT(picture->transform().localScale.y, 0);
         }},
        {"a room near the largest float", [](eng::Json& j) { j["room"]["radius"] = j["room"]["panels"] = 3.4e38; },
         [](eng::World& w) {
             std::vector<eng::MeshRenderer*> quads;
             w.FindAll(quads, true);
             EXPECT_LT(quads.size(), 2000u) << "the floor is tiled in a bounded number of tiles";
         }},
        {"a window on every 3.4e38th panel", [](eng::Json& j) { j["room"]["windowEvery"] = 3.4e38; },
         [](eng::World& w) { EXPECT_NE(w.FindObject("Wall"), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentDatabase content;
        LoadEditedContent(content, "scene_tower.json", c.edit);
        EXPECT_FALSE(content.problems().empty()) << "the loader reports what it held inside";
        eng::World world;
        testsupport::LogCapture log;
        TowerScene::Build(world, content);
        for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);
        c.held(world);
    }
}

}  // namespace
