/*
 * Checks how the touch list answers whether a finger is over UI: the flag given with a touch
 * counts at once, and without it the installed hit test decides from the position.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"

namespace {

TEST(Input, PointerOverUIUsesThePlatformAnswerThenTheHitTest) {
    eng::Input in;
    EXPECT_FALSE(in.IsPointerOverUI(0)) << "no touch, nothing under it";
    eng::Touch a;
    a.fingerId = 0;
    a.position = {10, 10};
    eng::Touch b;
    b.fingerId = 1;
    b.position = {500, 500};
    in.AddTouch(a, true);
    in.AddTouch(b);
    EXPECT_EQ(2, in.touchCount());
    EXPECT_EQ(1, in.GetTouch(1).fingerId);
    EXPECT_TRUE(in.IsPointerOverUI(0));
    EXPECT_FALSE(in.IsPointerOverUI(1));
    // Finger 1 was added without the flag, so its answer turns true through 500 > 100.
    in.uiHitTest = [](eng::Vec2 p) { return p.x > 100; };
    EXPECT_TRUE(in.IsPointerOverUI(1));
    EXPECT_FALSE(in.IsPointerOverUI(7)) << "an unknown finger is over nothing";
    in.ClearTouches();
    EXPECT_EQ(0, in.touchCount());
}

}  // namespace
