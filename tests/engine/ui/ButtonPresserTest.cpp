/*
 * Drives a small interface one world step at a time with scripted touches, and checks when a
 * button shows itself pressed and when it fires its click. The fixture builds the canvas, the
 * button and the presser anew for each test; the tests then feed touches through Touch or NoTouch
 * and read button->pressed and the click counters. The order of the calls matters, because a press
 * carries over from one step to the next.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/ButtonPresser.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// A canvas with one button in the lower-left 100 x 100 pixels of a 540 x 960 screen.
struct PressFixture : testing::Test {
    eng::World world;
    // Both pointers are set in SetUp and owned by nothing here; they refer to objects living in
    // `world`.
    eng::Button* button = nullptr;
    eng::ButtonPresser* presser = nullptr;
    // Counted by the onClick listener, separately from the presser's own counter, so a test can
    // compare the two.
    int clicks = 0;

    void SetUp() override {
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
        eng::GameObject* root = world.CreateObject("Canvas");
        auto& canvas = root->AddComponent<eng::Canvas>();
        // Reference and screen have the same size, so one canvas unit is one pixel and touch
        // positions compare directly with sizeDelta.
        canvas.referenceResolution = {540, 960};
        eng::GameObject* b = world.CreateObject("Button", root);
        auto& rt = b->AddComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.sizeDelta = {100, 100};
        b->AddComponent<eng::Image>();
        button = &b->AddComponent<eng::Button>();
        button->onClick.AddListener([this] { ++clicks; });
        presser = &eng::ButtonPresser::Install(world);
    }
    // The old touches are cleared first, so each step sees exactly one. The finger id keeps its
    // default, which makes successive calls speak for the same finger.
    void Touch(eng::TouchPhase phase, eng::Vec2 at) {
        world.input.ClearTouches();
        eng::Touch t;
        t.phase = phase;
        t.position = at;
        world.input.AddTouch(t);
        world.Step(1.0f / 60);
    }
    // A step with no touch at all, as when a finger disappears without an Ended or Canceled phase.
    void NoTouch() {
        world.input.ClearTouches();
        world.Step(1.0f / 60);
    }
};

}  // namespace

TEST_F(PressFixture, DownAndUpOnTheButtonClicksItOnceAndShowsItPressedMeanwhile) {
    Touch(eng::TouchPhase::Began, {50, 50});
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(clicks, 0);
    Touch(eng::TouchPhase::Stationary, {50, 50});
    Touch(eng::TouchPhase::Ended, {50, 50});
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presser->clicks, 1);
    NoTouch();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PressFixture, SlidingOffLetsGoWithoutAClick) {
    struct Case {
        const char* what;
        eng::TouchPhase last;
        eng::Vec2 at;
    };
    const Case cases[] = {{"lifted elsewhere", eng::TouchPhase::Ended, {300, 300}},
                          {"cancelled on it", eng::TouchPhase::Canceled, {50, 50}}};
    // Both cases run in one world, so the second also shows that the first left no press behind.
    for (const Case& c : cases) {
        Touch(eng::TouchPhase::Began, {50, 50});
        Touch(eng::TouchPhase::Moved, {300, 300});
        EXPECT_FALSE(button->pressed) << c.what << ": off the button it shows released";
        Touch(c.last, c.at);
        EXPECT_FALSE(button->pressed) << c.what;
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(PressFixture, APressThatBeganElsewhereNeverClicksAndAVanishedFingerReleases) {
    Touch(eng::TouchPhase::Began, {300, 300});
    Touch(eng::TouchPhase::Ended, {50, 50});
    EXPECT_EQ(clicks, 0);
    Touch(eng::TouchPhase::Began, {50, 50});
    // After this step the press is forgotten: the Ended below lands on the button but has no Began
    // of its own.
    NoTouch();
    EXPECT_FALSE(button->pressed);
    Touch(eng::TouchPhase::Ended, {50, 50});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PressFixture, ANonInteractableButtonIsNeitherPressedNorClicked) {
    button->interactable = false;
    Touch(eng::TouchPhase::Began, {50, 50});
    EXPECT_FALSE(button->pressed);
    Touch(eng::TouchPhase::Ended, {50, 50});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PressFixture, AFingerAListScrolledLetsItsButtonGoWithoutAClick) {
    Touch(eng::TouchPhase::Began, {50, 50});
    // The finger stays on the button throughout, since y = 60 is below its top edge at 100, so it
    // is the claim that releases it and not sliding off.
    world.input.ClaimFinger(0);
    Touch(eng::TouchPhase::Moved, {50, 60});
    EXPECT_FALSE(button->pressed);
    Touch(eng::TouchPhase::Ended, {50, 60});
    EXPECT_EQ(clicks, 0);
    // The claim ends with that finger's gesture: the next press clicks again.
    Touch(eng::TouchPhase::Began, {50, 50});
    Touch(eng::TouchPhase::Ended, {50, 50});
    EXPECT_EQ(clicks, 1);
}
