/*
 * Stacks the active children of a content holder along one axis and shifts that holder under a
 * clipping window. Each frame Update reads the finger, applies any coast and calls Layout, which
 * measures the entries, clamps the offset and writes the positions. Offsets and velocity are in
 * canvas units while touches arrive in screen pixels, so drags are divided by Scale().
 */
#include "game/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

ScrollList& ScrollList::Create(eng::World& world, eng::GameObject* parent, const std::string& name,
                               const widgets::Place& place, eng::Color backing, bool horizontal) {
    eng::GameObject* window = widgets::Placed(world.CreateObject(name, parent), place);
    widgets::Picture(window, backing, true);
    window->AddComponent<eng::RectMask>();
    eng::GameObject* content = world.CreateObject(name + " Content", window);
    auto& rt = content->AddComponent<eng::RectTransform>();
    // The content is pinned to the window's left or top edge and stretched across the other axis,
    // so Layout later changes just its length and its shift.
    if (horizontal) {
        rt.anchorMin = {0, 0};
        rt.anchorMax = {0, 1};
        rt.pivot = {0, 0.5f};
    } else {
        rt.anchorMin = {0, 1};
        rt.anchorMax = {1, 1};
        rt.pivot = {0.5f, 1};
    }
    rt.sizeDelta = {0, 0};
    auto& list = window->AddComponent<ScrollList>();
    list.horizontal = horizontal;
    list.content_ = content;
    return list;
}

// Takes the nearest canvas at or above this object. Without one, or with a scale not above zero, 1
// keeps the division in FollowFinger valid.
float ScrollList::Scale() const {
    const eng::Canvas* canvas = nullptr;
    for (const eng::Transform* t = &gameObject().transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<eng::Canvas>();
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    return s > 0 ? s : 1.0f;
}

float ScrollList::maxOffset() const {
    const eng::RectTransform* rt = gameObject().GetComponent<eng::RectTransform>();
    if (!rt) return 0;
    const eng::Rect window = rt->CanvasRect();
    // Entries shorter than the window leave nothing to scroll: an extent of 500 in a window of 800
    // gives max(0, -300) = 0.
    return std::max(0.0f, extent_ - (horizontal ? window.width : window.height));
}

void ScrollList::SetOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    Layout();
}

// The hold ends when the tracked finger lifts or a new one starts tracking.
void ScrollList::Hold() {
    held_ = true;
    scrolling_ = false;
    velocity_ = 0;
}

void ScrollList::Layout() {
    eng::GameObject* holder = content_.get();
    if (!holder) return;
    float at = padding;
    bool any = false;
    for (eng::Transform* child : holder->transform().children()) {
        eng::GameObject& entry = child->gameObject();
        // Hidden entries and those awaiting destruction take no room, so a list rebuilt within one
        // frame measures just its new rows.
        if (!entry.activeSelf() || entry.destroyPending()) continue;
        auto* rt = entry.GetComponent<eng::RectTransform>();
        if (!rt) continue;
        if (any) at += spacing;
        any = true;
        if (horizontal) {
            rt->anchorMin = rt->anchorMax = {0, 0.5f};
            rt->pivot = {0, 0.5f};
            rt->anchoredPosition = {at, 0};
            at += rt->sizeDelta.x;
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->pivot = {0.5f, 1};
            rt->anchoredPosition = {0, -at};
            at += rt->sizeDelta.y;
        }
    }
    // Three entries of 150 with spacing 12 and padding 16 give 16 + 450 + 24 + 16 = 506.
    extent_ = any ? at + padding : 0;
    // The clamp follows the measuring because the list may have become shorter than the old offset
    // allows.
    offset_ = std::clamp(offset_, 0.0f, maxOffset());
    auto* rt = holder->GetComponent<eng::RectTransform>();
    if (horizontal) {
        rt->sizeDelta = {extent_, 0};
        rt->anchoredPosition = {-offset_, 0};
    } else {
        rt->sizeDelta = {0, extent_};
        rt->anchoredPosition = {0, offset_};
    }
}

void ScrollList::FollowFinger(float dt) {
    const eng::Input& input = world().input;
    const eng::Touch* touch = nullptr;
    for (int i = 0; i < input.touchCount(); ++i) {
        const eng::Touch& t = input.GetTouch(i);
        if (t.phase == eng::TouchPhase::Began && !tracking_ && i == 0) {
            // Only the first finger scrolls, and only one that went down inside the window.
            const auto* rt = gameObject().GetComponent<eng::RectTransform>();
            if (rt && rt->ScreenRect().Contains(t.position)) {
                tracking_ = true;
                scrolling_ = false;
                held_ = false;
                finger_ = t.fingerId;
                travelled_ = 0;
                velocity_ = 0;
            }
        }
        if (tracking_ && t.fingerId == finger_) touch = &t;
    }
    if (!tracking_) return;
    // A tracked finger missing from the input counts as lifted. After a real scroll the velocity
    // is kept, and Update coasts with it.
    if (!touch || touch->phase == eng::TouchPhase::Ended || touch->phase == eng::TouchPhase::Canceled) {
        tracking_ = false;
        if (!scrolling_) velocity_ = 0;
        scrolling_ = false;
        held_ = false;
        return;
    }
    if (held_ || touch->phase == eng::TouchPhase::Began) return;
    const float moved = Along(touch->deltaPosition);
    // The sum is signed, so 8 pixels one way and 8 back cancel and the touch stays a tap. Once it
    // reaches kScrollStart the finger is claimed and this frame's movement scrolls the list; the
    // earlier movement is not made up.
    if (!scrolling_) {
        travelled_ += moved;
        if (std::fabs(travelled_) < kScrollStart) return;
        scrolling_ = true;
        world().input.ClaimFinger(finger_);
    }
    const float units = moved / Scale();
    offset_ = std::clamp(offset_ + units, 0.0f, maxOffset());
    // The coast carries on at the finger's latest speed, smoothed over a few frames.
    if (dt > 0) velocity_ = velocity_ * 0.5f + (units / dt) * 0.5f;
}

void ScrollList::Update() {
    const float dt = world().time.deltaTime;
    FollowFinger(dt);
    if (!tracking_ && velocity_ != 0) {
        offset_ += velocity_ * dt;
        // The power makes the slowdown independent of the frame rate: half a second keeps the
        // square root of 0.05, about 22% of the speed, however many frames it took.
        velocity_ *= std::pow(kCoastKeptPerSecond, dt);
        // The offset may have overshot an end here; the Layout below clamps it.
        if (offset_ <= 0 || offset_ >= maxOffset() || std::fabs(velocity_) < 5.0f) velocity_ = 0;
    }
    Layout();
}
