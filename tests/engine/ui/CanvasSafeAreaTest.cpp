/*
 * Checks how a canvas scales to screens of different shapes and how rectangles are kept clear of
 * the screen's edges. The first test covers the Expand scale mode, the second the safe rectangle
 * made from margin and insets, the third how a marked parent applies that rectangle to its direct
 * children. Rectangles start at the lower left, so a top inset shortens the height while a bottom
 * inset raises y.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

// The tolerance is needed because scales such as 1/3 and 2/3 have no exact float value.
void ExpectSameRect(const eng::Rect& want, const eng::Rect& got) {
    EXPECT_NEAR(want.x, got.x, 0.01f);
    EXPECT_NEAR(want.y, got.y, 0.01f);
    EXPECT_NEAR(want.width, got.width, 0.01f);
    EXPECT_NEAR(want.height, got.height, 0.01f);
}

TEST(CanvasExpand, TheWholeReferenceFitsOnEveryShape) {
    struct Shape {
        int width, height;
        float scale;
        eng::Rect root;
    };
    // 9:16 exactly, a 20:9 phone (taller: more height), a tablet-like 3:4 (wider: more width).
    const Shape shapes[] = {
        {540, 960, 0.5f, {0, 0, 1080, 1920}},
        {360, 800, 1.0f / 3, {0, 0, 1080, 2400}},
        {960, 1280, 2.0f / 3, {0, 0, 1440, 1920}},
    };
    for (const Shape& s : shapes) {
        eng::World world;
        world.input.screenWidth = s.width;
        world.input.screenHeight = s.height;
        auto& canvas = world.CreateObject("c")->AddComponent<eng::Canvas>();
        canvas.referenceResolution = {1080, 1920};
        canvas.scaleMode = eng::Canvas::ScaleMode::Expand;
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        // The smaller of the two axis ratios wins: 360 x 800 gives 360/1080 = 0.333 and 800/1920 =
        // 0.417, so the scale is 0.333 and the root measures 1080 x 2400.
        EXPECT_NEAR(s.scale, canvas.scaleFactor(), 1e-5f);
        ExpectSameRect(s.root, canvas.rootRect());
    }
}

TEST(CanvasSafeArea, MarginInPointsAndTheDevicesInsetsWhicheverIsLarger) {
    eng::World world;
    world.input.screenWidth = 1080;  // wider than a screen of points: 2 pixels a point
    world.input.screenHeight = 2400;
    world.input.safeInsets = {120, 0, 10, 0};  // a notch at the top, a thin home bar
    const float margin = eng::Canvas::kSafeMarginPoints * 2;
    // At the bottom the margin of 32 pixels beats the inset of 10; at the top the inset of 120
    // beats the margin.
    ExpectSameRect({margin, margin, 1080 - 2 * margin, 2400 - 120 - margin}, eng::Canvas::SafeScreenRect(world.input));
    // A given value replaces the one worked out from the width: 16 points at 3 pixels each make
    // 48.
    world.input.pixelsPerPoint = 3;  // the page knows its device
    ExpectSameRect({48, 48, 1080 - 96, 2400 - 120 - 48}, eng::Canvas::SafeScreenRect(world.input));
}

TEST(CanvasSafeArea, AScreensBackingFillsTheScreenWhileWhatItHoldsKeepsInside) {
    eng::World world;
    world.input.screenWidth = 540;
    world.input.screenHeight = 960;
    world.input.safeInsets = {0, 0, 60, 0};
    eng::GameObject* root = world.CreateObject("canvas");
    auto& canvas = root->AddComponent<eng::Canvas>();
    canvas.referenceResolution = {540, 960};
    auto& screen = world.CreateObject("screen", root)->AddComponent<eng::RectTransform>();
    screen.StretchToParent();
    screen.safeAreaForChildren = true;
    // A control in the bottom-left corner of its screen.
    auto& corner = world.CreateObject("corner", &screen.gameObject())->AddComponent<eng::RectTransform>();
    corner.anchorMin = corner.anchorMax = corner.pivot = {0, 0};
    corner.sizeDelta = {100, 80};
    auto& below = world.CreateObject("below", &corner.gameObject())->AddComponent<eng::RectTransform>();
    below.StretchToParent();

    ExpectSameRect({0, 0, 540, 960}, screen.ScreenRect());
    // On the left the 16 pixel margin beats an inset of 0; at the bottom the inset of 60 beats the
    // margin.
    ExpectSameRect({16, 60, 100, 80}, corner.ScreenRect());
    ExpectSameRect({16, 60, 100, 80}, below.ScreenRect());  // only the marked rect's children move in
}

}  // namespace
