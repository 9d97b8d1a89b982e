/*
 * Turns the screen size into one layout scale and divides the screen by it for the root rectangle.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/World.h"
#include "engine/ui/UIHitTest.h"

namespace eng {

float Canvas::scaleFactor() const {
    const Input& input = world().input;
    // Keeps zero sizes out of the division and logarithm, so rootRect never divides by zero.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || input.screenWidth <= 0 || input.screenHeight <= 0)
        return 1.0f;
    const float lw = std::log2(static_cast<float>(input.screenWidth) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(input.screenHeight) / referenceResolution.y);
    // At match 0.5, double width and half height give logs 1 and -1, hence scale 1.
    return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
}

Rect Canvas::rootRect() const {
    const Input& input = world().input;
    const float s = scaleFactor();
    return {0, 0, static_cast<float>(input.screenWidth) / s, static_cast<float>(input.screenHeight) / s};
}

void Canvas::Awake() { UIHitTest::Install(world()); }

}  // namespace eng
