// The root of a screen-space user interface: its widgets are drawn, and take touches, only while it is enabled.
// Canvases with a higher sort order lie on top; the reference resolution scales layout units to screen pixels.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Canvas final : public ComponentBase<Canvas> {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    // 0 scales by width, 1 by height, between blends the two (in log space, so halves balance out).
    float matchWidthOrHeight = 0.0f;

    // Reference units to screen pixels for the current screen size.
    float scaleFactor() const;
    // The whole screen in canvas units.
    Rect rootRect() const;

    // The widgets' touch test goes into the world's input as soon as there is a canvas.
    void Awake() override;
};

}  // namespace eng
