/*
 * Draws the element's shape with a second line renderer on its own object, borrowing material and
 * width from the trail. Show only stores the element and refreshes; the visibility test and the
 * geometry are in Update, so shown() reports the latest refresh.
 */
#include "game/ui/settings/TrailMark.h"

#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/ui/settings/ElementPalette.h"

TrailMark& TrailMark::Add(eng::World& world, eng::GameObject* parent, eng::LineRenderer* trail) {
    eng::GameObject* obj = world.CreateObject("TraceMark", parent);
    obj->AddComponent<eng::LineRenderer>().SetEnabled(false);
    auto& mark = obj->AddComponent<TrailMark>();
    mark.trail = trail;
    return mark;
}

void TrailMark::Show(std::optional<Element> element) {
    element_ = element;
    Update();
}

bool TrailMark::shown() const {
    const eng::LineRenderer* line = gameObject().GetComponent<eng::LineRenderer>();
    return line && line->enabled() && line->positionCount() >= 2;
}

void TrailMark::Update() {
    eng::LineRenderer* line = gameObject().GetComponent<eng::LineRenderer>();
    if (!line) return;
    const eng::LineRenderer* path = trail.get();
    // A single trail point is enough, since only the last one is read; the count check also keeps
    // that index from becoming -1.
    const bool show = element_ && path && path->enabled() && path->positionCount() >= 1 && ElementPalette::MarksShown();
    line->SetEnabled(show);
    if (!show) return;
    const eng::Camera* camera = eng::Camera::Main();
    // Without a main camera the world's axes stand in for the camera's.
    const eng::Vec3 right = camera ? camera->transform().right() : eng::Vec3::Right();
    const eng::Vec3 up = camera ? camera->transform().up() : eng::Vec3::Up();
    // Just past the trail's end, where the finger lifted, so it never covers the rune itself.
    const eng::Vec3 end = path->GetPosition(path->positionCount() - 1) + right * (size * 0.6f) + up * (size * 0.6f);
    std::vector<eng::Vec3> points;
    // Subtracting 0.5 centres the shape on `end`: at size 0.016, x = 1 lands 0.008 to the right
    // and x = 0 lands 0.008 to the left.
    for (const eng::Vec2& p : ElementPalette::MarkPoints(*element_))
        points.push_back(end + right * ((p.x - 0.5f) * size) + up * ((p.y - 0.5f) * size));
    line->useWorldSpace = true;
    line->SetPositions(std::move(points));
    line->material = path->material;
    line->width = path->width * 0.6f;
}
