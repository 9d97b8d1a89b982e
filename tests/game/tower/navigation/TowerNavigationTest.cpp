/*
 * Drives the tower's rail-and-station navigation and a small toggling menu panel through a
 * simulated world stepped at 60 frames a second. The navigation tests call the manager's drag, tap
 * and transition methods directly, then step frames and read the camera mixer's weights, the
 * cart's position, the menus and the list of opened stations. View 0 is the rail, and views 1 to 5
 * are fixed station cameras. One number indexes mixer children, menus and rail positions alike, so
 * the order in which the fixture fills these lists matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/CameraMixer.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/RailCart.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "game/runtime/TouchInput.h"
#include "game/tower/navigation/MenuNavigationPanel.h"
#include "game/tower/navigation/NavigationSpot.h"
#include "game/tower/navigation/TowerNavigationManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kStations = 5;

// A tower room in miniature: the rail camera on a quarter circle, five station cameras, a spot in front of the
// rail camera's start (station 4), a plain touchable box beside it, and one menu object per view.
class TowerNavigationTest : public ::testing::Test {
protected:
    // The order of creation fixes the indices: the rail camera goes into the mixer first and
    // becomes child 0, so station i is child i. The spot and the plain box share one layer and
    // differ in that only the spot carries a NavigationSpot.
    void SetUp() override {
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
        input = &world.CreateObject("TouchInput")->AddComponent<TouchInput>();

        eng::GameObject* main = world.CreateObject("Main Camera");
        camera = &main->AddComponent<eng::Camera>();
        mixer = &main->AddComponent<eng::CameraMixer>();

        eng::GameObject* railCam = world.CreateObject("Rail Camera");
        railCam->AddComponent<eng::Camera>().isMain = false;
        cart = &railCam->AddComponent<eng::RailCart>();
        // The rail is a 90 degree arc measured in 100 path units, so rail positions in these tests
        // run from 0 to 100 whatever the radius is.
        cart->radius = 1;
        cart->startAngle = 0;
        cart->endAngle = 90;
        cart->pathLength = 100;
        mixer->ChildCameras.push_back(railCam);
        for (int i = 1; i <= kStations; ++i) {
            eng::GameObject* station = world.CreateObject("Station Camera");
            station->AddComponent<eng::Camera>().isMain = false;
            // Each station's x equals its number, so the main camera's x after a blend tells which
            // station it reached.
            station->transform().SetPosition({static_cast<float>(i), 2, 0});
            mixer->ChildCameras.push_back(station);
        }
        mixer->SetWeight(0, 1);
        mixer->Apply();

        spot = world.CreateObject("Spellbook Spot");
        spot->SetLayer(NavigationSpot::kLayer);
        spot->transform().SetPosition({0, 0, 6});
        spot->AddComponent<eng::BoxCollider>();
        spot->AddComponent<NavigationSpot>().NavigationIndex = 4;

        eng::GameObject* plain = world.CreateObject("Plain Box");
        plain->SetLayer(NavigationSpot::kLayer);
        plain->transform().SetPosition({1.2f, 0, 6});
        plain->AddComponent<eng::BoxCollider>();

        eng::GameObject* navigation = world.CreateObject("TowerNavigation");
        nav = &navigation->AddComponent<TowerNavigationManager>();
        nav->cam = camera;
        nav->MainCameraDolly = cart;
        nav->MixingCamera = mixer;
        nav->NavigationSpots = {spot};
        // Entry i is the rail position that faces station i. Leaving station 4 must put the cart
        // at 40 and leaving station 3 at 30. Entry 0 belongs to the rail view itself.
        nav->CameraPositions = {0, 10, 20, 30, 40, 50};
        for (int i = 0; i <= kStations; ++i) {
            eng::GameObject* menu = world.CreateObject("Menu");
            menu->SetActive(i == 0);
            menus.push_back(menu);
            nav->MenuObjects.push_back(menu);
        }
        // Stations are recorded in the order they open, so a test can see both a missing call and
        // an extra one.
        nav->OpenStation = [this](int station) { opened.push_back(station); };
        // One frame runs before each test body; the tests rely on the touch handlers being
        // registered by then.
        Frame();
    }

    void Frame() { world.Step(kDt); }
    // Adding a half before the cast rounds to the nearest frame. 0.35 s gives 21.5, cut to 21
    // frames; without the half, a product just below 21 would lose a frame.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) Frame();
    }
    // A tap at the screen point where `obj` is seen.
    eng::Touch TapOn(const eng::GameObject& obj) const {
        eng::Touch t;
        // The projection uses the camera's present pose, so the touch has to be built while the
        // view is where the tap is meant to happen.
        const eng::Vec3 s = camera->WorldToScreenPoint(obj.transform().position());
        t.position = {s.x, s.y};
        t.phase = eng::TouchPhase::Ended;
        return t;
    }
    static eng::Touch Drag(float dx) {
        eng::Touch t;
        t.phase = eng::TouchPhase::Moved;
        t.deltaPosition = {dx, 0};
        return t;
    }
    // Binding the same method to the same object gives a delegate equal to the registered one, so
    // counting equal entries shows how often the manager subscribed. The three handlers must come
    // and go together; a mismatch is reported as a failure, and the result then speaks for the
    // drag handler alone.
    bool Listening() const {
        const auto drag = TouchMessage::Bind<&TowerNavigationManager::DragInput>(nav);
        const auto tap = TouchMessage::Bind<&TowerNavigationManager::TapLocation>(nav);
        const auto end = TouchMessage::Bind<&TowerNavigationManager::ONDragEnd>(nav);
        const long drags = std::count(input->OnDrag.begin(), input->OnDrag.end(), drag);
        const long taps = std::count(input->OnTap.begin(), input->OnTap.end(), tap);
        const long ends = std::count(input->OnEndDrag.begin(), input->OnEndDrag.end(), end);
        EXPECT_EQ(drags, taps);
        EXPECT_EQ(drags, ends);
        EXPECT_LE(drags, 1) << "a handler registered twice moves the rail twice";
        return drags == 1;
    }

    eng::World world;
    TouchInput* input = nullptr;
    eng::Camera* camera = nullptr;
    eng::CameraMixer* mixer = nullptr;
    eng::RailCart* cart = nullptr;
    eng::GameObject* spot = nullptr;
    TowerNavigationManager* nav = nullptr;
    std::vector<eng::GameObject*> menus;
    std::vector<int> opened;
};

TEST_F(TowerNavigationTest, DragsMoveTheRailWithinItsEnds) {
    struct Case {
        float start, dx, expected;
    } cases[] = {
        {0, -40, 0},     // to the left at the start of the rail
        {50, 20, 55},    // 0.25 rail units per pixel
        {95, 100, 100},  // past the end stops at the path length
        {10, 0, 10},     // no movement
    };
    // Writing the position before each drag keeps the cases independent. Unlimited, the first
    // would end at -10 and the third at 120; both must stop at an end of the rail.
    for (const Case& c : cases) {
        nav->CurrentDollyPosition = c.start;
        nav->DragInput(Drag(c.dx));
        EXPECT_FLOAT_EQ(c.expected, nav->CurrentDollyPosition) << c.start << " + " << c.dx << " px";
        EXPECT_FLOAT_EQ(c.expected, cart->position()) << "the cart follows";
    }
}

TEST_F(TowerNavigationTest, TheCoastEasesOutAndStopsAtTheRailsEnd) {
    nav->CurrentDollyPosition = 20;
    nav->DragInput(Drag(10));  // 2.5 rail units a frame at the coast's start
    nav->DragInput(Drag(0));   // a still frame keeps the last movement for the coast
    EXPECT_FLOAT_EQ(2.5f, nav->CurrentInertiaValue);
    nav->ONDragEnd(Drag(0));
    // 21 frames are more than the 15 or so that the coast lasts, so the position read next is a
    // resting one.
    Seconds(0.35f);
    // Over 0.25 s the per-frame step falls from 2.5 to 0: about 15 frames of 1.25 on average.
    EXPECT_NEAR(22.5f + 18.75f, nav->CurrentDollyPosition, 2.5f);
    const float settled = nav->CurrentDollyPosition;
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(settled, nav->CurrentDollyPosition) << "the coast ends";

    // The drag alone adds 2 and reaches 100. The coast then starts with a step of 2 per frame, and
    // any part of it that was not limited would push the position past the end.
    nav->CurrentDollyPosition = 98;
    nav->DragInput(Drag(8));
    nav->ONDragEnd(Drag(0));
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(100, nav->CurrentDollyPosition) << "a coast is limited like a drag";
}

// Each refusal has one cause: first a missing NavigationSpot, then a trigger collider, then the
// wrong layer. The earlier change is undone before the next is made.
TEST_F(TowerNavigationTest, TapsOpenOnlyNavigationSpots) {
    eng::GameObject* plain = world.FindObject("Plain Box");
    ASSERT_NE(plain, nullptr);
    nav->TapLocation(TapOn(*plain));
    EXPECT_EQ(0, nav->CurrentCameraIndex) << "a touchable thing that is no spot does nothing";
    EXPECT_FALSE(nav->InTransition());

    spot->GetComponent<eng::BoxCollider>()->isTrigger = true;
    nav->TapLocation(TapOn(*spot));
    EXPECT_EQ(0, nav->CurrentCameraIndex) << "trigger colliders are not hit";

    spot->GetComponent<eng::BoxCollider>()->isTrigger = false;
    spot->SetLayer("Default");
    nav->TapLocation(TapOn(*spot));
    EXPECT_EQ(0, nav->CurrentCameraIndex) << "only the Touchable layer is tapped";

    spot->SetLayer(NavigationSpot::kLayer);
    // The same tap now works, which shows that the two refusals of this spot were not caused by a
    // missed aim.
    nav->TapLocation(TapOn(*spot));
    EXPECT_EQ(4, nav->CurrentCameraIndex);
    EXPECT_TRUE(nav->InTransition());
}

TEST_F(TowerNavigationTest, ToAStationAndBackFacingIt) {
    ASSERT_TRUE(Listening());
    // Position 5 is far from 40, the position facing station 4, so the jump on the way back can be
    // told from a cart that stayed where it was.
    nav->CurrentDollyPosition = 5;
    nav->TransitionToCamera(4);
    EXPECT_FALSE(spot->activeSelf()) << "spots hide while the view moves";
    EXPECT_FALSE(menus[0]->activeSelf());
    EXPECT_FALSE(Listening()) << "at a station touches leave the rail alone";

    Seconds(0.5f);
    EXPECT_NEAR(0.5f, mixer->GetWeight(4), 0.02f);
    EXPECT_NEAR(0.5f, mixer->GetWeight(0), 0.02f);
    // By now 62 frames have run, about 1.03 s: past the 1 s blend but short of the 1.1 s at which
    // the menu appears. The next 7 frames bring the total to 1.15 s.
    Seconds(0.5f + 2 * kDt);  // the blend is over; the menu waits 0.1 s more
    EXPECT_FLOAT_EQ(1, mixer->GetWeight(4));
    EXPECT_FLOAT_EQ(0, mixer->GetWeight(0));
    EXPECT_FALSE(menus[4]->activeSelf());
    EXPECT_TRUE(opened.empty());
    Seconds(0.1f + kDt);
    EXPECT_TRUE(menus[4]->activeSelf());
    EXPECT_EQ(std::vector<int>{4}, opened);
    EXPECT_EQ(4, nav->ActiveCameraIndex);
    EXPECT_FALSE(nav->InTransition());
    // The main camera now sits where station 4's camera is.
    EXPECT_NEAR(4, camera->transform().position().x, 1e-4f);

    // While the station is shown a drag through the touch input does not reach the rail.
    const float before = cart->position();
    // This drag goes through the world's input rather than straight into DragInput, so it tests
    // the unsubscribing itself. Twelve moves of 30 px make 360 px, which would be 90 rail units if
    // they reached the cart.
    eng::Touch down;
    down.position = {100, 300};
    down.phase = eng::TouchPhase::Began;
    world.input.AddTouch(down);
    Frame();
    for (int i = 0; i < 12; ++i) {
        // The old touch is removed before each new one, so every frame sees a single finger.
        world.input.ClearTouches();
        eng::Touch moved = down;
        moved.phase = eng::TouchPhase::Moved;
        moved.position = {100.0f + 30.0f * static_cast<float>(i + 1), 300};
        moved.deltaPosition = {30, 0};
        world.input.AddTouch(moved);
        Frame();
    }
    world.input.ClearTouches();
    Frame();
    EXPECT_FLOAT_EQ(before, cart->position());

    // The cart's jump, the index and the handlers change within the call, while the spot and the
    // rail's menu come back only when the blend ends.
    nav->TransitionToCamera(0);
    EXPECT_FLOAT_EQ(40, cart->position()) << "back on the rail where it faces station 4";
    EXPECT_EQ(0, nav->CurrentCameraIndex);
    EXPECT_TRUE(Listening());
    EXPECT_FALSE(spot->activeSelf());
    // 62 frames stay below 1.1 s, so a menu that waited the extra 0.1 s would still be hidden
    // here.
    Seconds(1.0f + 2 * kDt);
    EXPECT_TRUE(menus[0]->activeSelf()) << "no wait on the way back";
    EXPECT_TRUE(spot->activeSelf());
    EXPECT_FLOAT_EQ(1, mixer->GetWeight(0));
    EXPECT_FLOAT_EQ(0, mixer->GetWeight(4));
}

TEST_F(TowerNavigationTest, ALeaveActionTakesThePlaceOfTheWayBack) {
    int ran = 0;
    // A true result means the action has taken over and the manager must stay at its station;
    // false lets the normal return go on. The counter makes the first call true and the second
    // false.
    nav->RunOnLeave = [&ran] { return ++ran == 1; };  // waits for the first leave only
    nav->TransitionToCamera(3);
    Seconds(1.2f);
    nav->TransitionToCamera(0);
    EXPECT_EQ(1, ran);
    EXPECT_EQ(3, nav->CurrentCameraIndex) << "the leave action steers the camera instead";
    EXPECT_FALSE(Listening());
    nav->TransitionToCamera(0);
    EXPECT_EQ(2, ran);
    EXPECT_EQ(0, nav->CurrentCameraIndex) << "once it has run, leaving goes back to the rail";
    EXPECT_FLOAT_EQ(30, cart->position());
}

TEST_F(TowerNavigationTest, ANewBlendReplacesTheOneRunning) {
    nav->TransitionToCamera(2);
    Seconds(0.5f);
    // Station 2's blend is cut off halfway, so its opening must never be reported. If both blends
    // advanced the timer, station 5 would be fully weighted after another half second instead of
    // half.
    nav->TransitionToCamera(5);
    Seconds(0.5f);
    EXPECT_NEAR(0.5f, mixer->GetWeight(5), 0.02f) << "one timer, advanced once a frame";
    Seconds(0.7f);
    EXPECT_EQ(std::vector<int>{5}, opened);
}

TEST_F(TowerNavigationTest, StationsOutsideTheListsAreSafe) {
    // Station 9 lies beyond the five station cameras, the six menus and the six rail positions, so
    // each lookup by index has to cope with a missing entry, on the way there and on the way back.
    nav->TransitionToCamera(9);
    Seconds(1.2f);
    EXPECT_EQ(std::vector<int>{9}, opened) << "a station without a menu object still opens";
    nav->TransitionToCamera(0);
    Seconds(1.2f);
    EXPECT_EQ(0, nav->CurrentCameraIndex);
    EXPECT_TRUE(menus[0]->activeSelf());
}

TEST_F(TowerNavigationTest, RemovedWithTheSceneItLeavesNoHandlers) {
    world.Destroy(&nav->gameObject());
    // The touch input sits on another object and outlives the manager, so its lists can still be
    // read after the frame that completes the removal.
    Frame();
    EXPECT_TRUE(input->OnTap.empty());
    EXPECT_TRUE(input->OnDrag.empty());
    EXPECT_TRUE(input->OnEndDrag.empty());
}

// A panel with its animator, an icon and two sprites, set up by hand. The sprites are compared by
// address only, so they need no content.
class MenuNavigationPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameObject* obj = world.CreateObject("MenuPanel");
        animator = &obj->AddComponent<eng::Animator>();
        panel = &obj->AddComponent<MenuNavigationPanel>();
        icon = &world.CreateObject("Icon")->AddComponent<eng::Image>();
        panel->m_Animator = animator;
        panel->m_OpenCloseIcon = icon;
        panel->m_OpenSprite = &openSprite;
        panel->m_CloseSprite = &closeSprite;
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) world.Step(1.0f / 60);
    }

    eng::World world;
    eng::Animator* animator = nullptr;
    MenuNavigationPanel* panel = nullptr;
    eng::Image* icon = nullptr;
    eng::Sprite openSprite, closeSprite;
};

// The panel starts open, so the first toggle closes it. The second comes after 0.3 s and is
// ignored; the third comes 0.55 s after the first and works. As it follows the ignored one by only
// 0.25 s, an ignored toggle does not restart the cooldown.
TEST_F(MenuNavigationPanelTest, ASecondToggleWithinItsCooldownIsIgnored) {
    panel->Toggle();
    EXPECT_FALSE(panel->m_Open);
    EXPECT_TRUE(animator->IsTriggerSet("Close"));
    EXPECT_EQ(&openSprite, icon->sprite) << "a closed panel offers to open";
    Seconds(0.3f);
    panel->Toggle();
    EXPECT_FALSE(panel->m_Open) << "still cooling down";
    EXPECT_FALSE(animator->IsTriggerSet("Open"));
    Seconds(0.25f);
    panel->Toggle();
    EXPECT_TRUE(panel->m_Open);
    EXPECT_TRUE(animator->IsTriggerSet("Open"));
    EXPECT_EQ(&closeSprite, icon->sprite);
}

}  // namespace
