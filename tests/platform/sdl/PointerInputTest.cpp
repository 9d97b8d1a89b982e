// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/PointerInput.h"

namespace {

// SDL_Event is a union, so only the member that belongs to `type` is filled. For motion the button
// becomes the held-button mask: left sets SDL_BUTTON_LMASK, anything else leaves 0, which reads as
// hovering.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = button == SDL_BUTTON_LEFT ? SDL_BUTTON_LMASK : 0;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Finger positions are fractions of the window from its top left, 0 to 1, unlike the window
// coordinates a mouse event carries.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Window and pixel sizes start out equal, so one window unit is one pixel and only the y axis has
// to be turned over.
struct PointerFixture : testing::Test {
    plat::PointerInput pointer;
    eng::Input input;
    void SetUp() override { pointer.SetSizes(540, 960, 540, 960); }
    // Fill turns the events handled since the previous call into this frame's touches, so a test
    // calls Handle first and Frame after it.
    void Frame() { pointer.Fill(input, 1.0f / 60); }
    eng::TouchPhase Phase(int i = 0) const { return input.GetTouch(i).phase; }
};

}  // namespace

TEST_F(PointerFixture, AClickInsideOneFrameIsStillBeganThenEnded) {
    EXPECT_TRUE(pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)));
    EXPECT_TRUE(pointer.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 200)));
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Phase(), eng::TouchPhase::Began);
    // Top-left window coordinates become bottom-left screen pixels.
    EXPECT_EQ(input.GetTouch(0).position, (eng::Vec2{100, 760}));
    // No event arrives before this frame: the release handled above was held back so that Began
    // could be seen first.
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Phase(), eng::TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(PointerFixture, AHeldButtonMovesOrStaysWithItsDeltaSinceTheLastFrame) {
    pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    Frame();
    pointer.Handle(Mouse(SDL_MOUSEMOTION, 20, 15));
    pointer.Handle(Mouse(SDL_MOUSEMOTION, 30, 20));  // moves in one frame add up
    Frame();
    EXPECT_EQ(Phase(), eng::TouchPhase::Moved);
    // From (10, 10) to (30, 20) is 20 to the right and 10 down, and down is negative once y counts
    // from the bottom.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (eng::Vec2{20, -10}));
    Frame();
    EXPECT_EQ(Phase(), eng::TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (eng::Vec2{0, 0}));
    pointer.Handle(Mouse(SDL_MOUSEBUTTONUP, 40, 20));
    Frame();
    EXPECT_EQ(Phase(), eng::TouchPhase::Ended);
    // The release carries its own position: 960 - 20 = 940.
    EXPECT_EQ(input.GetTouch(0).position, (eng::Vec2{40, 940}));
}

TEST_F(PointerFixture, OnlyTheLeftButtonAndRealMouseEventsAreTheFinger) {
    EXPECT_FALSE(pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(pointer.Handle(Mouse(SDL_MOUSEMOTION, 5, 5, 0)));  // hovering is no touch
    pointer.Handle(Mouse(SDL_MOUSEBUTTONUP, 5, 5));                 // a release never pressed is ignored
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(PointerFixture, TouchScreenFingersAreListedInTheOrderTheyWentDown) {
    pointer.SetSizes(540, 960, 1080, 1920);  // a high-density screen: twice the pixels of the window
    pointer.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    Frame();
    pointer.Handle(Finger(SDL_FINGERDOWN, 12, 0.1f, 0.9f));
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, eng::TouchPhase::Stationary);
    // 0.5 * 1080 = 540 across; 0.25 * 1920 = 480 from the top, so 1920 - 480 = 1440 from the
    // bottom.
    EXPECT_EQ(input.GetTouch(0).position, (eng::Vec2{540, 1440}));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).phase, eng::TouchPhase::Began);
    // The first finger lifts; the second keeps its id, and a new finger takes the free one.
    pointer.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    // The first frame reports the lifted finger as Ended and the second drops it, which frees id 0
    // for the next finger.
    Frame();
    Frame();
    pointer.Handle(Finger(SDL_FINGERDOWN, 5, 0.3f, 0.3f));
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    // The list goes by age and not by id, so the older finger with id 1 comes before the new one
    // with id 0.
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).fingerId, 0);
}

TEST_F(PointerFixture, LosingTheWindowCancelsEveryFingerDown) {
    pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    Frame();
    pointer.CancelAll();
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Phase(), eng::TouchPhase::Canceled);
    EXPECT_EQ(pointer.fingersDown(), 0);
}

#endif  // RUNES_HAVE_SDL
