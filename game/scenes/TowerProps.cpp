/*
 * Places decorative quads on the faces of the tower's stations and gives each the effect
 * components its layout asks for: liquid, spin, idle motion or following another object. A prop's
 * place is given as a fraction of its station's picture and is turned into world space through the
 * station's facing. Optional numbers that the layout leaves out keep the component's own defaults.
 * The outline settings are read the same way, apart from the props.
 */
#include "game/scenes/TowerProps.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/fx/CopyRotation.h"
#include "game/fx/LiquidShaderController.h"
#include "game/fx/PostProcessOutline.h"
#include "game/fx/PropIdle.h"
#include "game/fx/RotateOverTime.h"

namespace {

// Returns a pointer into `stations`, valid only while that vector is unchanged. The first match
// wins if a name occurs twice.
const TowerProps::Anchor* FindAnchor(const std::vector<TowerProps::Anchor>& stations, const std::string& name) {
    for (const TowerProps::Anchor& a : stations)
        if (a.name == name) return &a;
    return nullptr;
}

void AddLiquid(eng::GameObject& prop, eng::MeshRenderer& renderer, const TowerLiquidLayout& liquid) {
    // Each prop gets a material of its own, so that one bottle's colour and fill level do not show
    // up in the others.
    auto material = std::make_shared<eng::Material>(LiquidShaderController::kShader);
    material->SetColor("_LiquidColor", liquid.colour);
    material->SetFloat("_Fill", liquid.fill);
    renderer.SetSharedMaterial(material);
    auto& controller = prop.AddComponent<LiquidShaderController>();
    controller.waveSpeed = liquid.waveSpeed.value_or(controller.waveSpeed);
    controller.waveHeight = liquid.waveHeight.value_or(controller.waveHeight);
    controller.time = liquid.time.value_or(controller.time);
}

}  // namespace

// Null means that the layout has no outline at all, which differs from an empty outline: that one
// yields an object with all defaults.
std::shared_ptr<PostProcessOutline> TowerProps::ReadOutline(const std::optional<TowerOutlineLayout>& layout) {
    if (!layout) return nullptr;
    auto outline = std::make_shared<PostProcessOutline>();
    outline->color = layout->color.value_or(outline->color);
    outline->scale = layout->scale.value_or(outline->scale);
    outline->depthThreshold = layout->depthThreshold.value_or(outline->depthThreshold);
    outline->normalThreshold = layout->normalThreshold.value_or(outline->normalThreshold);
    outline->depthNormalThreshold = layout->depthNormalThreshold.value_or(outline->depthNormalThreshold);
    outline->depthNormalThresholdScale = layout->depthNormalThresholdScale.value_or(outline->depthNormalThresholdScale);
    return outline;
}

void TowerProps::Build(eng::World& world, const std::vector<TowerPropLayout>& props,
                       const std::vector<Anchor>& stations, float stationRadius) {
    for (const TowerPropLayout& p : props) {
        const Anchor* anchor = FindAnchor(stations, p.station);
        if (!anchor) continue;  // the loader has said so
        const eng::Quat facing = eng::Quat::Euler(0, anchor->angle, 0);
        // The middle of the station's picture: straight out from the room's centre along the
        // station's angle, and half its height above the floor.
        const eng::Vec3 centre = facing * eng::Vec3{0, 0, stationRadius} + eng::Vec3{0, anchor->height * 0.5f, 0};
        // In the station's own axes, with z pointing away from the room's middle, so a positive
        // front brings the prop towards the viewer. On a face 2 wide and 3 high, (0.75, 0.5) with
        // front 0.2 gives (0.5, 0, -0.2); v = 0 is the floor and v = 1 the top edge.
        const eng::Vec3 offset{(p.at.x - 0.5f) * anchor->width, (p.at.y - 0.5f) * anchor->height, -p.front};

        eng::GameObject* prop = world.CreateObject(p.name);
        prop->transform().SetPosition(centre + facing * offset);
        prop->transform().localScale = {p.size.x, p.size.y, 1};
        auto& renderer = prop->AddComponent<eng::MeshRenderer>();
        renderer.look = p.look;
        // A prop that follows a target starts unturned, so that it turns exactly as its target does.
        if (!p.follow) prop->transform().SetRotation(facing);

        if (p.liquid) AddLiquid(*prop, renderer, *p.liquid);
        if (p.spin) {
            auto& rotate = prop->AddComponent<RotateOverTime>();
            rotate.RotationSpeed = p.spin->speed.value_or(rotate.RotationSpeed);
            // The layout gives the axis relative to the station, so it is turned with the facing;
            // the same axis then looks alike on every station.
            rotate.RotationAxis = facing * p.spin->axis;
        }
        if (p.idle) {
            auto& idle = prop->AddComponent<PropIdle>();
            idle.bob = p.idle->bob;
            idle.pulse = p.idle->pulse;
            idle.flicker = p.idle->flicker;
            idle.rise = p.idle->rise;
            idle.period = p.idle->period;
            idle.phase = p.idle->phase;
        }
        if (p.follow) {
            auto& copy = prop->AddComponent<CopyRotation>();
            copy.weight = p.follow->weight.value_or(copy.weight);
            // The target is looked up by name at this moment, so it must exist already: a prop
            // listed further down cannot be found yet. A miss is only logged, and the prop stays
            // in place with no target.
            copy.target = world.FindObject(p.follow->target);
            if (!copy.target.get())
                eng::LogWarning(std::string("scene_tower.json: the prop \"") + p.name + "\" follows \"" +
                                p.follow->target + "\", which is no object of the tower");
        }
    }
}
