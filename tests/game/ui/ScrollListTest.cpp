/*
 * Drives a ScrollList with scripted touches on a headless platform and reads back its offset,
 * speed and entry positions. Touches go through Touch, which queues one event and runs one frame,
 * so a finger's speed is simply its pixels per frame; Flick builds a whole drag that way. Touch y
 * grows down the screen while the y of the rects grows upwards, so a finger going from y 1000 to
 * 700 gives a positive offset and lifts the entries.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/ui/ScrollList.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// A 1080 x 1920 screen (canvas units are pixels) with a list window 600 units tall holding ten entries of 200
// units with 16 between them and 16 padding: 2176 units of entries, 1576 to scroll.
class ScrollListTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameObject* root = world.CreateObject("Canvas");
        root->AddComponent<eng::RectTransform>().StretchToParent();
        root->AddComponent<eng::Canvas>();
        list = &ScrollList::Create(world, root, "List", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600}},
                                   {0, 0, 0, 1});
        for (int i = 0; i < 10; ++i) {
            eng::GameObject* entry = widgets::Placed(world.CreateObject("Entry" + std::to_string(i), list->content()),
                                                     {{}, {}, {}, {}, {700, 200}});
            widgets::Picture(entry, eng::Color::White(), true);
            entry->AddComponent<eng::Button>().onClick.AddListener([this, i] { clicked = i; });
        }
        Step();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) platform.RunFrame();
    }
    void Touch(eng::TouchPhase phase, eng::Vec2 at) {
        plat::ScriptEntry e;
        e.phase = phase;
        e.x = at.x;
        e.y = at.y;
        platform.QueueTouch(e);
        Step();
    }
    // A finger moved up the screen by `distance` pixels in `frames` even steps from the window's middle;
    // the offset just before the lift.
    float Flick(float distance, int frames) {
        // The window spans y 660 to 1260 on the screen, so the drag begins inside it. Flick(300,
        // 10) then moves 30 pixels a frame: 970, 940 and so on to 700.
        const eng::Vec2 start{540, 1000};
        Touch(eng::TouchPhase::Began, start);
        for (int i = 1; i <= frames; ++i)
            Touch(eng::TouchPhase::Moved,
                  start - eng::Vec2{0, distance * static_cast<float>(i) / static_cast<float>(frames)});
        // Read before the lift, because the frame that delivers Ended may already add some
        // coasting.
        const float held = list->offset();
        Touch(eng::TouchPhase::Ended, start - eng::Vec2{0, distance});
        return held;
    }
    // Children keep the order in which SetUp made them, so index i is the entry named "Entry" plus
    // i. The rect is worked out anew on each call and so includes the current scroll.
    eng::Rect EntryRect(int i) const {
        return world.FindFirst<ScrollList>()
            ->content()
            ->transform()
            .GetChild(i)
            ->gameObject()
            .GetComponent<eng::RectTransform>()
            ->ScreenRect();
    }

    // Must stay above the platform, which is constructed with a reference to it and has to be
    // destroyed first.
    eng::World world;
    plat::HeadlessPlatform platform{world};
    ScrollList* list = nullptr;
    int clicked = -1;
};

TEST_F(ScrollListTest, EntriesStackFromTheTopAndTheListScrollsAsFarAsTheyReach) {
    EXPECT_FLOAT_EQ(list->maxOffset(), 2176 - 600);
    const eng::Rect window = list->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(EntryRect(0).max().y, window.max().y - 16);
    EXPECT_FLOAT_EQ(EntryRect(0).y - EntryRect(1).max().y, 16);

    EXPECT_NEAR(Flick(300, 10), 300, 0.01f) << "the list follows the finger";
    EXPECT_FLOAT_EQ(EntryRect(0).max().y, window.max().y - 16 + list->offset());
    const float lifted = list->offset();
    // The finger moved 30 pixels a frame, so ten frames at full speed would add 300; asking for
    // more than 100 leaves room for the slowing down.
    Step(10);
    EXPECT_GT(list->offset(), lifted + 100) << "it coasts on after the lift";
    Step(600);
    EXPECT_EQ(list->velocity(), 0) << "and comes to rest";

    // A negative distance drags down the screen, 1000 pixels a frame, far beyond what there is to
    // scroll. The two seconds or so of frames afterwards let the list settle before its end
    // position is compared.
    Flick(-5000, 5);
    Step(120);
    EXPECT_FLOAT_EQ(list->offset(), 0) << "never past the first entry";
    Flick(5000, 5);
    Step(120);
    EXPECT_FLOAT_EQ(list->offset(), list->maxOffset()) << "nor past the last";
}

TEST_F(ScrollListTest, OnlyWhatIsInsideTheWindowTakesTouches) {
    // Entry 3 lies below the window before any scroll: a touch on where it would be reaches no entry.
    const eng::Vec2 hidden = EntryRect(3).center();
    const eng::Rect window = list->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    // Entry 3 begins 16 + 3 x 216 = 664 units below the window's top, past its height of 600.
    // Without this check the null below could pass for another reason.
    ASSERT_FALSE(window.Contains(hidden));
    EXPECT_EQ(eng::UIHitTest::ButtonAt(world, hidden), nullptr);
    const eng::Vec2 seen = EntryRect(0).center();
    ASSERT_NE(eng::UIHitTest::ButtonAt(world, seen), nullptr);
    EXPECT_EQ(eng::UIHitTest::ButtonAt(world, seen)->gameObject().name(), "Entry0");
}

TEST_F(ScrollListTest, AScrollClaimsTheFingerAndAHeldListStaysPut) {
    Touch(eng::TouchPhase::Began, {540, 1000});
    // Five pixels leave the finger unclaimed, while the fifty of the next move are enough for the
    // list to take it.
    Touch(eng::TouchPhase::Moved, {540, 995});
    EXPECT_FALSE(world.input.FingerClaimed(0)) << "a small wobble is still a tap";
    Touch(eng::TouchPhase::Moved, {540, 950});
    EXPECT_TRUE(world.input.FingerClaimed(0));
    Touch(eng::TouchPhase::Ended, {540, 950});

    // Undoes what the first drag scrolled, so that the offset at the end can only come from the
    // held touch.
    list->SetOffset(0);
    Touch(eng::TouchPhase::Began, {540, 1000});
    list->Hold();  // another gesture took this touch
    // The finger travels 200 pixels in five moves, which would scroll a list that was not held.
    // The frames after the lift would also show any coasting left over from it.
    for (int i = 1; i <= 5; ++i) Touch(eng::TouchPhase::Moved, {540, 1000 - 40.0f * static_cast<float>(i)});
    Touch(eng::TouchPhase::Ended, {540, 800});
    Step(30);
    EXPECT_FLOAT_EQ(list->offset(), 0);
}

}  // namespace
