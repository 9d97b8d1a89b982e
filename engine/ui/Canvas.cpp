/*
 * Works out how many screen pixels one canvas unit covers and divides pixel rects by that factor.
 * The rects are computed from the world's input on each call, so a resized screen needs no notice.
 * Waking a canvas also installs the touch test.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/ui/UIHitTest.h"

namespace eng {

float Canvas::scaleFactor() const {
    const Input& input = world().input;
    // Without this a zero size would reach the logarithm, and callers divide by the result.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || input.screenWidth <= 0 || input.screenHeight <= 0)
        return 1.0f;
    const float lw = std::log2(static_cast<float>(input.screenWidth) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(input.screenHeight) / referenceResolution.y);
    if (scaleMode == ScaleMode::Expand) return std::exp2(std::min(lw, lh));
    // Twice the reference width and half its height give lw 1 and lh -1; a match of 0.5 cancels
    // them to scale 1, where a plain average would give 1.25.
    return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
}

Rect Canvas::rootRect() const {
    const Input& input = world().input;
    const float s = scaleFactor();
    return {0, 0, static_cast<float>(input.screenWidth) / s, static_cast<float>(input.screenHeight) / s};
}

Rect Canvas::SafeScreenRect(const Input& input) {
    // Margin and inset are not added, the larger wins: at a point scale of 2, an inset of 20 gives
    // 32 pixels and one of 90 gives 90.
    const float margin = kSafeMarginPoints * input.PointScale();
    const Input::Insets& in = input.safeInsets;
    // Top and bottom swap here: insets are told from the top, screen rects run up from the bottom.
    const float left = std::max(margin, in.left), right = std::max(margin, in.right);
    const float top = std::max(margin, in.top), bottom = std::max(margin, in.bottom);
    const float w = static_cast<float>(input.screenWidth), h = static_cast<float>(input.screenHeight);
    return {left, bottom, std::max(0.0f, w - left - right), std::max(0.0f, h - top - bottom)};
}

Rect Canvas::safeRect() const {
    const Rect px = SafeScreenRect(world().input);
    const float s = scaleFactor();
    return {px.x / s, px.y / s, px.width / s, px.height / s};
}

void Canvas::Awake() { UIHitTest::Install(world()); }

}  // namespace eng
