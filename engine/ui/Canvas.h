// The root of a screen-space user interface: its widgets are drawn, and take touches, only while it is enabled.
// Canvases with a higher sort order lie on top; the reference resolution scales layout units to screen pixels.
// Its safe rect is the screen less the device's insets and a margin, where nothing the player reads or touches goes.
#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Canvas final : public ComponentBase<Canvas> {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    // How the reference resolution meets a screen of another shape. Match: `matchWidthOrHeight` says which side
    // the scale follows. Expand: the whole reference fits on the screen and the longer side gets more units, so
    // a layout made for the reference never runs off a narrower or a taller screen.
    enum class ScaleMode { Match, Expand };
    ScaleMode scaleMode = ScaleMode::Match;
    // 0 scales by width, 1 by height, between blends the two (in log space, so halves balance out).
    float matchWidthOrHeight = 0.0f;
    // The least gap kept between the screen's edges and the safe rect, in points.
    static constexpr float kSafeMarginPoints = 16.0f;

    // Reference units to screen pixels for the current screen size.
    float scaleFactor() const;
    // The whole screen in canvas units.
    Rect rootRect() const;
    // The part of the screen inside the device's insets and the safe margin, in canvas units.
    Rect safeRect() const;
    // The same in screen pixels (origin bottom-left).
    static Rect SafeScreenRect(const Input& input);

    // The widgets' touch test goes into the world's input as soon as there is a canvas.
    void Awake() override;
};

}  // namespace eng
