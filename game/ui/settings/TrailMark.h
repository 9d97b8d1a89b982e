// The element's shape mark beside a cast trail: a small world-space line at the trail's last point, facing the
// camera, drawn while the trail is shown and the colour-safe setting is on. The trail's colour alone is not enough.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/LineRenderer.h"
#include "engine/Ref.h"
#include "game/catalogue/Element.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

class TrailMark : public eng::ComponentBase<TrailMark> {
public:
    eng::Ref<eng::LineRenderer> trail;  // the finished trace this mark follows
    float size = 0.016f;                // world units across, about the width of a fingertip at the trace's depth

    // A mark under `parent` following `trail`, showing nothing yet.
    static TrailMark& Add(eng::World& world, eng::GameObject* parent, eng::LineRenderer* trail);

    // The element of the spell the trail cast (none: no mark).
    void Show(std::optional<Element> element);
    bool shown() const;

    void Update() override;

private:
    std::optional<Element> element_;
};
