/*
 * Turns the visible world into a flat list of ViewItems measured in screen pixels, ordered far to
 * near so that a painter can draw them one after another. Collect builds one Projector from the
 * camera, screen size and shake, then passes it to helpers that append pictures with their
 * shadows, particles, glows and trace lines. A picture's corners go through the Pose worked out
 * from an animator's current state before they are projected. Pictures, particles and lines that
 * belong to the interface are left out. The final sort by depth decides what covers what, so each
 * item needs its depth set before that step.
 */
#include "platform/sdl/SceneView.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/GlowRenderer.h"
#include "engine/LineRenderer.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/fx/LiquidShaderController.h"
#include "platform/sdl/LiquidShader.h"

namespace plat {

namespace {

// Limits only the depth used to size a particle; culling and sorting still use its true depth.
constexpr float kNearestParticleDepth = 2.0f;
constexpr float kLeastGlowPixels = 3.0f;  // a far glow stays a visible point

// The walk starts at the object itself, so a canvas or rect transform on it or on any ancestor
// marks it as interface.
bool InInterface(const eng::GameObject& obj) {
    for (const eng::Transform* t = &obj.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<eng::Canvas>() || t->gameObject().GetComponent<eng::RectTransform>())
            return true;
    return false;
}

// An animator on a camera object is refused, so a camera's own animation never bends a picture
// found near it in the hierarchy.
bool Usable(const eng::Animator* a) { return a && a->controller && !a->gameObject().GetComponent<eng::Camera>(); }

// The animator that moves this picture: its own, or that of the nearest ancestor or an ancestor's child, so
// an enemy's eyes follow its body's animation.
const eng::Animator* PoseSource(const eng::GameObject& obj) {
    // At each level the object's own animator wins over those of its children, and a lower level
    // wins over a higher one. The first level is the picture itself, so its direct children are
    // looked at before its parent.
    for (const eng::Transform* t = &obj.transform(); t; t = t->parent()) {
        const eng::GameObject& o = t->gameObject();
        if (const auto* a = o.GetComponent<eng::Animator>(); Usable(a)) return a;
        for (const eng::Transform* child : t->children())
            if (const auto* a = child->gameObject().GetComponent<eng::Animator>(); Usable(a)) return a;
    }
    return nullptr;
}

// How a state looks: the body breathes and sways while idle, winds up (crouching back) before its blow lands and
// lunges with it, recoils from a hit (knocked back, shaking, flashing), and dissolves into motes as it dies.
struct Pose {
    // The defaults leave a point where it was: scale 1, no offset, full alpha. A picture without
    // an animator, or in a state PoseOf doesn't handle, therefore shows at rest.
    eng::Vec3 pivot{};
    float sx = 1, sy = 1;
    eng::Vec3 offset{};
    float alpha = 1;
    float flash = 0;
    float dissolve = 0;

    // Scales along the world's x and y axes about the pivot, then shifts. With the pivot at the
    // feet, a squash or stretch keeps them planted and only the offset moves them.
    eng::Vec3 Apply(eng::Vec3 p) const {
        eng::Vec3 d = p - pivot;
        return pivot + eng::Vec3{d.x * sx, d.y * sy, d.z} + offset;
    }
};

// Smooth step with flat ends: 0 gives 0, 0.5 gives 0.5, 1 gives 1. The clamp lets callers pass
// values beyond 1, which simply hold the end value.
float Ease(float x) {
    x = eng::Clamp01(x);
    return x * x * (3 - 2 * x);
}

// The moment of the attack clip's blow as a share of the clip: the wind-up leads to it.
float BlowShare(const eng::AnimationClip* clip, float length) {
    // Only the first event counts: at 0.3 s in a 0.5 s clip it gives 0.6. The clamp keeps the
    // share off 0 and 1, since PoseOf divides by both the share and one minus it.
    if (!clip || clip->events.empty()) return 0.55f;
    return eng::Clamp(clip->events.front().time / length, 0.1f, 0.9f);
}

Pose PoseOf(const eng::Animator& a) {
    Pose pose;
    const eng::Transform& body = a.gameObject().transform();
    // The picture is a unit quad centred on its transform, so y = -0.5 is its bottom edge. Offsets
    // below are multiples of the body's world height, so large and small bodies move in
    // proportion.
    pose.pivot = body.TransformPoint({0, -0.5f, 0});
    const float height = (body.TransformPoint({0, 0.5f, 0}) - pose.pivot).Magnitude();
    const std::string state = a.GetCurrentStateName();
    const eng::AnimationClip* clip = a.GetCurrentClip();
    // A missing clip or one of zero length counts as one second, which keeps the divisions below
    // valid.
    const float length = clip && clip->length > 0 ? clip->length : 1.0f;
    const float t = a.GetCurrentStateTime();
    const float k = eng::Clamp01(t / length);
    if (state == "Idle") {
        // Uses the unclamped time, so breathing goes on past the clip's end. The sway runs at half
        // the rate, one full swing for every two breaths.
        const float s = std::sin(2 * eng::kPi * t / length);
        pose.sy = 1 + 0.02f * s;
        pose.sx = 1 - 0.012f * s;
        pose.offset = {0.02f * height * std::sin(eng::kPi * t / length), 0, 0};
    } else if (state == "Attack") {
        const float blow = BlowShare(clip, length);
        if (k < blow) {  // the wind-up: drawn back and crouched, gathering itself
            const float w = Ease(k / blow);
            pose.sx = 1 + 0.08f * w;
            pose.sy = 1 - 0.14f * w;
            pose.offset = {0, 0, 0.25f * height * w};
        } else {  // the lunge at the blow, then settling back
            // At r = 0, back is 1 and lunge 0, exactly where the wind-up ended (1.08 wide, 0.86
            // high), so nothing jumps. At r = 0.25 the lunge peaks at 1.22 by 1.26, and by r = 1
            // both terms are 0 and the body is at rest.
            const float r = (k - blow) / (1 - blow);
            const float lunge = r < 0.25f ? Ease(r / 0.25f) : 1 - Ease((r - 0.25f) / 0.75f);
            const float back = 1 - Ease(r / 0.25f);
            pose.sx = 1 + 0.08f * back + 0.22f * lunge;
            pose.sy = 1 - 0.14f * back + 0.26f * lunge;
            pose.offset = {0, -0.05f * height * lunge, 0.25f * height * back - 0.35f * height * lunge};
        }
    } else if (state == "Hit") {
        // Starts at full strength on the first frame and eases to nothing, so the knock is sudden
        // and the return soft.
        const float fade = 1 - Ease(k);
        pose.offset = {0.05f * height * std::sin(t * 55.0f) * fade, 0.04f * height * fade, 0.3f * height * fade};
        pose.sy = 1 - 0.08f * fade;
        pose.sx = 1 + 0.05f * fade;
        pose.flash = 1 - k;
    } else if (state == "Die") {
        pose.sy = 1 - 0.2f * k;
        pose.sx = 1 + 0.08f * k;
        // Alpha reaches 0 at about k = 0.87, before the clip ends. Dissolve is kept above 0 from
        // the first frame, because AddPicture drops a fully faded picture unless it is dissolving.
        pose.alpha = 1 - Ease(k * 1.15f);
        pose.flash = std::max(0.0f, 0.7f - 2 * k);
        pose.dissolve = std::max(1e-3f, k);
    } else if (state == "Open") {  // a chest bursting open: squashed down, springing up past its size, settling
        // The squash peaks at k = 0.25 and is gone by 0.45, while the spring rises from 0.25 and
        // is damped by 1 - k. At k = 0.625 the spring is 0.375, making the height about 1.13.
        const float squash = k < 0.25f ? Ease(k / 0.25f) : 1 - Ease((k - 0.25f) / 0.2f);
        const float spring = k < 0.25f ? 0.0f : std::sin(eng::kPi * (k - 0.25f) / 0.75f) * (1 - k);
        pose.sy = 1 - 0.22f * squash + 0.35f * spring;
        pose.sx = 1 + 0.16f * squash - 0.1f * spring;
        pose.flash = k < 0.25f ? 0.0f : 0.8f * (1 - Ease((k - 0.25f) / 0.4f));
    } else if (state == "Dead") {
        // With no alpha and no dissolve, AddPicture returns early and neither the picture nor its
        // shadow is listed.
        pose.alpha = 0;
    }
    return pose;
}

struct Projector {
    const eng::Camera& camera;
    float height;
    eng::Vec2 shake;
    eng::Vec3 operator()(eng::Vec3 world) const {
        // Flips y, so that it runs down the screen, and adds the shake in pixels. The depth in z
        // passes through untouched, so shaking can't change the sorting.
        eng::Vec3 s = camera.WorldToScreenPoint(world);
        return {s.x + shake.x, height - s.y + shake.y, s.z};
    }
};

void AddPicture(const eng::MeshRenderer& r, const Projector& project, float width, std::vector<ViewItem>& out) {
    const eng::GameObject& obj = r.gameObject();
    const eng::Transform& t = obj.transform();
    Pose pose;
    if (const eng::Animator* a = PoseSource(obj)) pose = PoseOf(*a);
    if (pose.alpha <= 0.001f && pose.dissolve <= 0) return;
    const float near = project.camera.nearClipPlane;

    auto at = [&](float u, float v) { return project(pose.Apply(t.TransformPoint({u - 0.5f, v - 0.5f, 0}))); };
    // Corners run bottom left, bottom right, top right, top left. The mirrored test below relies
    // on this order.
    const eng::Vec3 c[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    float zMin = c[0].z, zMax = c[0].z;
    for (const eng::Vec3& p : c) {
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
    }
    if (zMax <= near) return;
    // Culled only when all four corners lie beyond the same edge. A floor larger than the screen
    // can have every corner outside, but on different sides, and must still be drawn.
    bool left = true, right = true, above = true, below = true;
    for (const eng::Vec3& p : c) {
        left = left && p.x < 0;
        right = right && p.x > width;
        above = above && p.y < 0;
        below = below && p.y > project.height;
    }
    if (left || right || above || below) return;

    ViewItem item;
    item.kind = ViewItem::Kind::Picture;
    item.look = r.look;
    const eng::Material& m = r.sharedMaterial();
    item.colour = m.color();
    item.colour.a *= pose.alpha;
    item.flash = pose.flash;
    // The second half matters when neither exists: two null pointers compare equal, and a picture
    // without an animator would otherwise count as a body and get a shadow.
    const bool body = PoseSource(obj) == obj.GetComponent<eng::Animator>() && obj.GetComponent<eng::Animator>();
    if (body) item.dissolve = pose.dissolve;  // the body scatters; its eyes simply fade with it
    // Deep or oblique pictures (floors) are cut into cells so the texture keeps its perspective.
    item.n = (zMin <= near || zMax > zMin * 1.15f) ? 10 : 1;
    // Stores (n + 1) squared points, row by row from the bottom: 4 for a flat picture, 121 for a
    // cut one. With the nearest corner at depth 4, cutting starts once the farthest passes 4.6.
    for (int j = 0; j <= item.n; ++j)
        for (int i = 0; i <= item.n; ++i)
            item.grid.push_back(at(static_cast<float>(i) / static_cast<float>(item.n),
                                   static_cast<float>(j) / static_cast<float>(item.n)));
    if (m.HasProperty("_MainTex")) {
        const eng::Vec2 o = m.GetTextureOffset("_MainTex"), s = m.GetTextureScale("_MainTex");
        item.uv[0] = o.x;
        item.uv[1] = o.y;
        item.uv[2] = o.x + s.x;
        item.uv[3] = o.y + s.y;
    }
    if (m.shader == LiquidShaderController::kShader) {
        item.liquid = true;
        item.wobbleX = m.GetFloat(LiquidShaderController::kWobbleX);
        item.wobbleZ = m.GetFloat(LiquidShaderController::kWobbleZ);
        item.fill = m.HasProperty("_Fill") ? m.GetFloat("_Fill") : LiquidShader::kDefaultFill;
        item.liquidColour = m.GetColor("_LiquidColor");
    }
    // Seen from the front, corners at (0,100), (100,100) and (0,0) give -10000, which is not
    // mirrored.
    const float cross = (c[1].x - c[0].x) * (c[3].y - c[0].y) - (c[1].y - c[0].y) * (c[3].x - c[0].x);
    item.mirrored = cross > 0;  // screen y runs down, so a picture seen from the front turns the other way
    // Sorted where it stands, not where its pose throws it: a body reeling back from a hit stays in front of
    // the floor it stands on.
    item.depth = 0;
    for (const eng::Vec2 corner : {eng::Vec2{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
        item.depth += project(t.TransformPoint({corner.x, corner.y, 0})).z * 0.25f;
    // Read before the move below, after which the item's contents must not be relied on. It
    // already includes the pose's fade, so the shadow fades with the body.
    const float alpha = item.colour.a;
    out.push_back(std::move(item));
    // An animated body stands on the floor: a soft shadow under its feet grounds it.
    if (body) {
        const eng::Vec3 foot = project(t.TransformPoint({0, -0.5f, 0}));
        const eng::Vec3 side = project(t.TransformPoint({0.5f, -0.5f, 0}));
        ViewItem shadow;
        shadow.kind = ViewItem::Kind::Shadow;
        shadow.centre = {foot.x, foot.y};
        shadow.radius = std::fabs(side.x - foot.x) * 1.1f;
        shadow.height = shadow.radius * 0.22f;
        shadow.colour = {0, 0, 0, 0.45f * alpha};
        // Slightly farther than the feet, which helps the shadow sort behind the body standing on
        // it.
        shadow.depth = foot.z + 0.05f;
        out.push_back(std::move(shadow));
    }
}

void AddParticles(const eng::ParticleSystem& ps, const Projector& project, float focal, std::vector<ViewItem>& out) {
    const float near = project.camera.nearClipPlane;
    for (const eng::Particle& p : ps.particles()) {
        const eng::Vec3 s = project(p.position);
        if (s.z <= near) continue;
        // A particle with no lifetime counts as finished, and the fade below then makes it fully
        // transparent.
        const float life = p.lifetime > 0 ? eng::Clamp01(p.age / p.lifetime) : 1.0f;
        ViewItem item;
        item.kind = ViewItem::Kind::Particle;
        item.look = ps.look.empty() ? "spark" : ps.look;
        item.colour = ps.startColor;
        // Particles pop in quickly and fade out over their life.
        item.colour.a *= std::min(1.0f, life * 12.0f + 0.2f) * (1 - life * life);
        item.centre = {s.x, s.y};
        // Sparks right at the lens (the trace's) are sized as if at arm's length, so they never cover the view.
        const float sizingDepth = std::max(s.z, kNearestParticleDepth);
        // Shrinks to 65% over its life but never under one pixel. With size 0.1 and focal length
        // 1000, a new spark at depth 0.5 is sized as if at depth 2: radius 25 instead of 100.
        item.radius = std::max(1.0f, ps.startSize * 0.5f * focal / sizingDepth * (1.0f - 0.35f * life));
        item.depth = s.z;
        out.push_back(std::move(item));
    }
}

void AddLine(const eng::LineRenderer& line, const Projector& project, float focal, std::vector<ViewItem>& out) {
    const float near = project.camera.nearClipPlane;
    ViewItem item;
    item.kind = ViewItem::Kind::Line;
    const eng::Color base = line.material.color();
    item.colour = {base.r * line.startColor.r, base.g * line.startColor.g, base.b * line.startColor.b,
                   base.a * line.startColor.a};
    item.endColour = {base.r * line.endColor.r, base.g * line.endColor.g, base.b * line.endColor.b,
                      base.a * line.endColor.a};
    // Starts beyond any real depth and drops to that of the nearest kept point, so the whole line
    // sorts by its closest part.
    item.depth = 1e9f;
    const eng::Transform& t = line.gameObject().transform();
    for (const eng::Vec3& p : line.GetPositions()) {
        const eng::Vec3 s = project(line.useWorldSpace ? p : t.TransformPoint(p));
        // Skipped before the division by depth below. Points and widths are pushed together, so
        // they stay matched by index, and the neighbours of a skipped point become adjacent.
        if (s.z <= near * 0.5f) continue;
        item.points.push_back({s.x, s.y});
        item.widths.push_back(std::max(1.5f, line.width * focal / s.z));
        item.depth = std::min(item.depth, s.z);
    }
    if (!item.points.empty()) out.push_back(std::move(item));
}

}  // namespace

float SceneView::FocalLength(const eng::Camera& camera, int screenHeight) {
    // The pixels one world unit covers at depth 1, so size * focal / depth is a size on screen. A
    // 60 degree vertical view on 960 rows gives about 831.
    return static_cast<float>(screenHeight) * 0.5f / std::tan(camera.fieldOfView * 0.5f * eng::kDeg2Rad);
}

eng::Vec2 SceneView::Shake(float amplitude, float t, int screenHeight) {
    if (amplitude <= 0) return {};
    // Scales with the screen so the shake looks equally strong at any resolution: amplitude 1 is
    // 14 pixels at 960 rows, 7 at 480. The weights 0.6 and 0.4 sum to 1, so neither axis exceeds
    // this. The result depends only on the arguments, so the same time gives the same shift.
    const float px = amplitude * 14.0f * static_cast<float>(screenHeight) / 960.0f;
    return {px * (std::sin(t * 53.0f) * 0.6f + std::sin(t * 31.0f + 1.3f) * 0.4f),
            px * (std::cos(t * 47.0f) * 0.6f + std::sin(t * 23.0f + 0.7f) * 0.4f)};
}

std::vector<ViewItem> SceneView::Collect(const eng::World& world, const eng::Camera& camera, eng::Vec2 shake) {
    std::vector<ViewItem> items;
    const float width = static_cast<float>(world.input.screenWidth);
    const float height = static_cast<float>(world.input.screenHeight);
    const float focal = FocalLength(camera, world.input.screenHeight);
    const Projector project{camera, height, shake};

    std::vector<eng::MeshRenderer*> renderers;
    world.FindAll<eng::MeshRenderer>(renderers);
    for (const eng::MeshRenderer* r : renderers)
        if (r->enabled() && !r->look.empty() && !InInterface(r->gameObject())) AddPicture(*r, project, width, items);

    std::vector<eng::ParticleSystem*> systems;
    world.FindAll<eng::ParticleSystem>(systems);
    for (const eng::ParticleSystem* ps : systems)
        if (!InInterface(ps->gameObject())) AddParticles(*ps, project, focal, items);

    std::vector<eng::GlowRenderer*> glows;
    world.FindAll<eng::GlowRenderer>(glows);
    for (const eng::GlowRenderer* g : glows) {
        if (!g->enabled()) continue;
        const eng::Vec3 s = project(g->gameObject().transform().position());
        if (s.z <= camera.nearClipPlane) continue;
        ViewItem glow;
        glow.kind = ViewItem::Kind::Glow;
        glow.colour = g->CurrentColor();
        glow.centre = {s.x, s.y};
        // The floor on the radius applies only to size; colour and depth stay as they are.
        glow.radius = std::max(kLeastGlowPixels, g->radius * focal / s.z);
        glow.depth = s.z;
        items.push_back(std::move(glow));
    }

    std::vector<eng::LineRenderer*> lines;
    world.FindAll<eng::LineRenderer>(lines);
    for (const eng::LineRenderer* l : lines)
        if (l->enabled() && !InInterface(l->gameObject())) AddLine(*l, project, focal, items);

    // Items at equal depth keep the order they were gathered in: pictures, particles, glows,
    // lines. The later kinds are then drawn on top, and ties don't flicker through reordering by
    // the sort.
    std::stable_sort(items.begin(), items.end(),
                     [](const ViewItem& a, const ViewItem& b) { return a.depth > b.depth; });
    return items;
}

}  // namespace plat
