/*
 * Keeps a line renderer in step with an element and the colour-safe setting. Attach puts the line
 * on the object, switched off, and then the mark; Show and the per-frame Update both end in
 * Refresh, which shows or hides the line.
 */
#include "game/ui/settings/ElementMark.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/World.h"
#include "game/ui/settings/ElementPalette.h"

ElementMark& ElementMark::Add(eng::World& world, const std::string& name, eng::GameObject* parent,
                              const widgets::Place& place) {
    return Attach(widgets::Widget(world, name, parent, place));
}

ElementMark& ElementMark::Attach(eng::GameObject* obj) {
    auto& line = obj->AddComponent<eng::LineRenderer>();
    line.useWorldSpace = false;
    line.SetEnabled(false);
    return obj->AddComponent<ElementMark>();
}

void ElementMark::Show(std::optional<Element> element) {
    element_ = element;
    Refresh();
}

bool ElementMark::shown() const {
    const eng::LineRenderer* line = gameObject().GetComponent<eng::LineRenderer>();
    return line && line->enabled() && line->positionCount() >= 2;
}

void ElementMark::Update() { Refresh(); }

void ElementMark::Refresh() {
    eng::LineRenderer* line = gameObject().GetComponent<eng::LineRenderer>();
    if (!line) return;
    const bool show = element_ && ElementPalette::MarksShown();
    line->SetEnabled(show);
    // Points are rebuilt only when the element differs from the one last drawn. Hiding keeps them,
    // so turning the setting off and on again just re-enables the line.
    if (!show || drawn_ == element_) return;
    std::vector<eng::Vec3> points;
    for (const eng::Vec2& p : ElementPalette::MarkPoints(*element_)) points.push_back({p.x, p.y, 0});
    line->SetPositions(std::move(points));
    line->width = width;
    line->startColor = line->endColor = colour;
    drawn_ = element_;
}
