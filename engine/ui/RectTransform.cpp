/*
 * Resolves a widget's rectangle by climbing to the nearest canvas, then placing each ancestor from
 * the top down, since every rectangle depends on its parent's. PlacedIn and ChildrenRect make up
 * one step of that descent, and ScreenRect scales the result to pixels. Nothing is cached, so each
 * call reads the current anchors, scales and parents again.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

Rect Overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that don't meet give a zero size, never a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {0, 0};
}

// With default fields and a local scale of 2, a 200 by 100 parent at the origin gives w = h = 200
// and the pivot at (100, 50), so the result is {0, -50, 200, 200}.
Rect RectTransform::ComputeRect(const Rect& parentRect) const {
    const float ax0 = parentRect.x + parentRect.width * anchorMin.x;
    const float ay0 = parentRect.y + parentRect.height * anchorMin.y;
    const float ax1 = parentRect.x + parentRect.width * anchorMax.x;
    const float ay1 = parentRect.y + parentRect.height * anchorMax.y;
    const Vec3 scale = gameObject().transform().localScale;
    const float w = (ax1 - ax0 + sizeDelta.x) * scale.x;
    const float h = (ay1 - ay0 + sizeDelta.y) * scale.y;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::CanvasRect() const {
    // Up to the nearest canvas; objects without a rect of their own pass their parent's rect through.
    std::vector<const RectTransform*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &gameObject().transform(); t; t = t->parent()) {
        // Tested before the rect, so the canvas object's own RectTransform stays out of the chain
        // and rootRect stands in for it.
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) {
            canvas = c;
            break;
        }
        if (const RectTransform* r = t->gameObject().GetComponent<RectTransform>()) chain.push_back(r);
    }
    Rect rect;
    if (canvas) {
        rect = canvas->rootRect();
    } else {
        const Input& input = gameObject().world().input;
        rect = {0, 0, static_cast<float>(input.screenWidth), static_cast<float>(input.screenHeight)};
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        rect = (*it)->PlacedIn(rect, canvas);
        // The safe-area cut applies to what lies below, so this widget's own rectangle is returned
        // uncut.
        if (*it != this) rect = (*it)->ChildrenRect(rect, canvas);
    }
    return rect;
}

Rect RectTransform::PlacedIn(const Rect& parentRect, const Canvas* canvas) const {
    return ComputeRect(inSafeArea && canvas ? canvas->safeRect() : parentRect);
}

Rect RectTransform::ChildrenRect(const Rect& own, const Canvas* canvas) const {
    return safeAreaForChildren && canvas ? Overlap(own, canvas->safeRect()) : own;
}

Rect RectTransform::ScreenRect() const {
    Rect r = CanvasRect();
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    // Without a canvas the rectangle was resolved from the screen size, already in pixels.
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace eng
