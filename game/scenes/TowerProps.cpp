/*
 * Turns the tower's scene data into outline settings and into decorated quads on the stations. The
 * small readers give the fallback for a missing key without a word, and log a warning with a path
 * such as props[2].spin.speed for a malformed one. For each prop the builder finds the station,
 * works out a place on its face and adds the optional liquid, spin and follow components. Targets
 * to follow are looked up while the list is being worked through, so they must exist before the
 * prop that names them.
 */
#include "game/scenes/TowerProps.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/fx/CopyRotation.h"
#include "game/fx/LiquidShaderController.h"
#include "game/fx/PostProcessOutline.h"
#include "game/fx/RotateOverTime.h"

namespace {

constexpr const char* kPropsFile = "scene_tower.json";

void PropWarn(const std::string& where, const std::string& what) {
    std::string line = kPropsFile;
    line.append(": ").append(where).append(" ").append(what);
    eng::LogWarning(line);
}

// The finite test also refuses a number too large for a float, such as 1e300, which would
// otherwise reach transforms and shaders as infinity.
float PropNumber(const eng::Json& obj, const char* key, float fallback, const std::string& where) {
    if (!obj.is_object() || !obj.contains(key)) return fallback;
    const eng::Json& v = obj[key];
    if (v.is_number() && std::isfinite(v.get<float>())) return v.get<float>();
    PropWarn(where + "." + key, "must be a number");
    return fallback;
}

// A list of `count` to `count + extra` numbers; false (after a warning) for anything else.
bool PropNumbers(const eng::Json& obj, const char* key, size_t count, size_t extra, float* out,
                 const std::string& where) {
    // A missing key is no error: the result is false without a warning, and `out` keeps the
    // defaults the caller put there.
    if (!obj.is_object() || !obj.contains(key)) return false;
    const eng::Json& v = obj[key];
    // With a count of 3 and an extra of 1, lists of three or four numbers pass. `out` needs room
    // for count plus extra values.
    bool ok = v.is_array() && v.size() >= count && v.size() <= count + extra;
    for (size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_number() && std::isfinite(v[i].get<float>());
    if (!ok) {
        PropWarn(where + "." + key, "must be a list of " + std::to_string(count) +
                                        (extra ? " to " + std::to_string(count + extra) : std::string()) + " numbers");
        return false;
    }
    // Copying starts only after the whole list has passed, so a bad entry never leaves `out` half
    // written.
    for (size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
    return true;
}

// Three numbers give an opaque colour, whatever the fallback's alpha is; a fourth sets the alpha.
// A missing or bad list returns the fallback whole, its own alpha included.
eng::Color PropColour(const eng::Json& obj, const char* key, eng::Color fallback, const std::string& where) {
    float c[4] = {fallback.r, fallback.g, fallback.b, 1};
    if (!PropNumbers(obj, key, 3, 1, c, where)) return fallback;
    return {c[0], c[1], c[2], c[3]};
}

// The match is exact and the first one wins. The pointer goes into the caller's vector, so it
// holds only while that vector is unchanged.
const TowerProps::Anchor* FindAnchor(const std::vector<TowerProps::Anchor>& stations, const std::string& name) {
    for (const TowerProps::Anchor& a : stations)
        if (a.name == name) return &a;
    return nullptr;
}

void AddLiquid(eng::GameObject& prop, eng::MeshRenderer& renderer, const eng::Json& liquid, const std::string& where) {
    // Each prop gets a material of its own; a shared one would give all the bottles the same
    // colour and fill.
    auto material = std::make_shared<eng::Material>(LiquidShaderController::kShader);
    material->SetColor("_LiquidColor", PropColour(liquid, "colour", eng::Color::White(), where));
    // The fill is held to the range 0 to 1, so 1.4 in the data becomes 1.
    material->SetFloat("_Fill", eng::Clamp01(PropNumber(liquid, "fill", 0.55f, where)));
    renderer.SetSharedMaterial(material);
    auto& controller = prop.AddComponent<LiquidShaderController>();
    // The controller's own values serve as fallbacks, so the data need list only what differs.
    controller.waveSpeed = PropNumber(liquid, "waveSpeed", controller.waveSpeed, where);
    controller.waveHeight = PropNumber(liquid, "waveHeight", controller.waveHeight, where);
    controller.time = PropNumber(liquid, "time", controller.time, where);
}

}  // namespace

// Null means there is no usable entry; the caller then adds no outline at all. An empty object
// still gives an outline, with the defaults.
std::shared_ptr<PostProcessOutline> TowerProps::ReadOutline(const eng::Json* scene) {
    if (!scene || !scene->is_object() || !scene->contains("outline")) return nullptr;
    const eng::Json& o = (*scene)["outline"];
    if (!o.is_object()) {
        PropWarn("outline", "must be an object");
        return nullptr;
    }
    auto outline = std::make_shared<PostProcessOutline>();
    outline->color = PropColour(o, "color", outline->color, "outline");
    const float scale = PropNumber(o, "scale", static_cast<float>(outline->scale), "outline");
    // The scale is read as a float, then rounded and limited to 0 to 16: 2.6 becomes 3 and 40
    // becomes 16.
    outline->scale = static_cast<int32_t>(eng::Clamp(std::round(scale), 0, 16));
    outline->depthThreshold = PropNumber(o, "depthThreshold", outline->depthThreshold, "outline");
    outline->normalThreshold = PropNumber(o, "normalThreshold", outline->normalThreshold, "outline");
    outline->depthNormalThreshold = PropNumber(o, "depthNormalThreshold", outline->depthNormalThreshold, "outline");
    outline->depthNormalThresholdScale =
        PropNumber(o, "depthNormalThresholdScale", outline->depthNormalThresholdScale, "outline");
    return outline;
}

// `stationRadius` must be the radius the station pictures were placed with, or the props float in
// front of them or vanish behind.
void TowerProps::Build(eng::World& world, const eng::Json* scene, const std::vector<Anchor>& stations,
                       float stationRadius) {
    if (!scene || !scene->is_object() || !scene->contains("props")) return;
    const eng::Json& list = (*scene)["props"];
    if (!list.is_array()) {
        PropWarn("props", "must be a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const eng::Json& p = list[i];
        const std::string where = "props[" + std::to_string(i) + "]";
        // The types are tested before the values are taken. A prop that fails here and one that
        // names an unknown station get the same warning and are skipped.
        const bool named = p.is_object() && p.contains("look") && p["look"].is_string() && p.contains("station") &&
                           p["station"].is_string();
        const Anchor* anchor = named ? FindAnchor(stations, p["station"].get<std::string>()) : nullptr;
        if (!anchor) {
            PropWarn(where, "needs a look and the name of one of the stations");
            continue;
        }
        // A prop defaults to the middle of the face and half a unit in size. The results of the
        // two reads can be ignored because a failed read leaves these values in place.
        float at[2] = {0.5f, 0.5f}, size[2] = {0.5f, 0.5f};
        PropNumbers(p, "at", 2, 0, at, where);
        PropNumbers(p, "size", 2, 0, size, where);
        const float front = PropNumber(p, "front", 0.06f, where);
        const eng::Quat facing = eng::Quat::Euler(0, anchor->angle, 0);
        // The middle of the station's face: outwards by the radius, then up by half the height. An
        // angle of 90 with radius 5 and height 2.4 gives (5, 1.2, 0).
        const eng::Vec3 centre = facing * eng::Vec3{0, 0, stationRadius} + eng::Vec3{0, anchor->height * 0.5f, 0};
        // (0.5, 0.5) means no shift; on a face 2.4 wide, u = 1 moves the prop 1.2 sideways. The
        // facing points away from the room's middle, so the negative `front` brings the prop
        // towards the viewer and clear of the picture.
        const eng::Vec3 offset{(at[0] - 0.5f) * anchor->width, (at[1] - 0.5f) * anchor->height, -front};

        const std::string name = p.contains("name") && p["name"].is_string() ? p["name"].get<std::string>() : "Prop";
        eng::GameObject* prop = world.CreateObject(name);
        prop->transform().SetPosition(centre + facing * offset);
        prop->transform().localScale = {size[0], size[1], 1};
        auto& renderer = prop->AddComponent<eng::MeshRenderer>();
        renderer.look = p["look"].get<std::string>();
        // A prop that follows a target starts unturned, so that it turns exactly as its target does.
        const bool follows = p.contains("follow");
        if (!follows) prop->transform().SetRotation(facing);

        if (p.contains("liquid")) AddLiquid(*prop, renderer, p["liquid"], where + ".liquid");
        if (p.contains("spin")) {
            const eng::Json& spin = p["spin"];
            auto& rotate = prop->AddComponent<RotateOverTime>();
            rotate.RotationSpeed = PropNumber(spin, "speed", rotate.RotationSpeed, where + ".spin");
            // The axis is given in the station's frame: [0, 0, 1] turns the prop in the plane of its face.
            float axis[3] = {0, 0, 1};
            PropNumbers(spin, "axis", 3, 0, axis, where + ".spin");
            // The facing turns the axis into the room's frame: at a station at 90 degrees the
            // default axis becomes (1, 0, 0).
            rotate.RotationAxis = facing * eng::Vec3{axis[0], axis[1], axis[2]};
        }
        if (follows) {
            const eng::Json& follow = p["follow"];
            auto& copy = prop->AddComponent<CopyRotation>();
            copy.weight = PropNumber(follow, "weight", copy.weight, where + ".follow");
            const std::string target = follow.is_object() && follow.contains("target") && follow["target"].is_string()
                                           ? follow["target"].get<std::string>()
                                           : "";
            // A prop further down the list does not exist yet, so a target that is itself a prop
            // must be listed before its follower.
            copy.target = world.FindObject(target);
            // An unknown target only warns: the prop stays in the scene, unturned, with its
            // component.
            if (!copy.target.get()) PropWarn(where + ".follow.target", "names no object of the tower");
        }
    }
}
