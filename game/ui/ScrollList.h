// A list window that scrolls its entries by a finger's drag and coasts on after the finger lifts, slowing to a
// stop at either end. Entries are the children of `content()`, stacked in order; drawing and touches are clipped
// to the window, and a finger that scrolled the list no longer clicks the button it went down on.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/ui/WidgetParts.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

class ScrollList : public eng::ComponentBase<ScrollList> {
public:
    // How far (screen pixels) a finger travels before the list takes it as a scroll.
    static constexpr float kScrollStart = 12.0f;
    // How fast a coast slows down: the share of speed kept after one second.
    static constexpr float kCoastKeptPerSecond = 0.05f;

    // A list window named `name` placed in `parent` (a widget of a canvas): the window (clipping, touch target,
    // tinted `backing`) and its content holder.
    static ScrollList& Create(eng::World& world, eng::GameObject* parent, const std::string& name,
                              const widgets::Place& place, eng::Color backing, bool horizontal = false);

    bool horizontal = false;
    float spacing = 16;  // canvas units between entries
    float padding = 16;  // canvas units before the first and after the last entry

    eng::GameObject* content() const { return content_.get(); }
    // Canvas units scrolled from the start, 0 to maxOffset().
    float offset() const { return offset_; }
    float maxOffset() const;
    void SetOffset(float offset);
    float velocity() const { return velocity_; }
    bool scrolling() const { return scrolling_; }
    // Another gesture owns the current touch (an entry is being dragged out): no scrolling until it lifts.
    void Hold();

    // Places the entries; also done every frame, and by screens that rebuilt the list and measure it at once.
    void Layout();
    void Update() override;

private:
    float Scale() const;
    float Along(eng::Vec2 v) const { return horizontal ? -v.x : v.y; }
    void FollowFinger(float dt);

    eng::ObjRef content_;
    float offset_ = 0;
    float velocity_ = 0;  // canvas units per second, while coasting
    float extent_ = 0;    // the entries' length with padding
    bool tracking_ = false;
    bool scrolling_ = false;
    bool held_ = false;
    int finger_ = 0;
    float travelled_ = 0;
};
