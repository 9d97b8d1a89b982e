// Placement of a widget inside its parent's rectangle: anchors, pivot, anchored position and size delta.
// Units are the canvas's reference units; a canvas scales them to screen pixels (origin bottom-left).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class Canvas;

// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a widget's border pixel still takes its touch.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform final : public ComponentBase<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    // Its children are laid out in the part of this rect inside the canvas's safe rect: a screen's backing
    // still fills the screen while what the screen holds keeps clear of its edges, its notch and its home bar.
    bool safeAreaForChildren = false;
    // Laid out in the canvas's safe rect instead of its parent's rect (a bar or a panel of a canvas whose covers
    // must still reach the screen's edges).
    bool inSafeArea = false;

    // Stretches over the whole parent with no margin.
    void StretchToParent();

    // This widget's rectangle given its parent's, both in the same units; the object's local scale
    // (x, y) scales the rectangle about the pivot.
    Rect ComputeRect(const Rect& parentRect) const;
    // One step of the layout down from `canvas` (null outside any): this widget's rectangle given its parent's,
    // laid in the canvas's safe rect instead when inSafeArea; and the rectangle its children are laid in, its
    // own cut to the safe rect when safeAreaForChildren. Drawing and touch both place widgets with these.
    Rect PlacedIn(const Rect& parentRect, const Canvas* canvas) const;
    Rect ChildrenRect(const Rect& own, const Canvas* canvas) const;
    // Rectangle in canvas units, resolved through the parents up to the enclosing canvas.
    Rect CanvasRect() const;
    // Rectangle in screen pixels.
    Rect ScreenRect() const;
};

}  // namespace eng
