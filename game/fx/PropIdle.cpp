/*
 * Each frame rebuilds position, scale and opacity from a rest pose recorded once, so the offsets
 * never pile up; whatever else moves or scales the object after that is overwritten, while its
 * rotation is read live.
 */
#include "game/fx/PropIdle.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"

void PropIdle::Start() { Rest(); }

// Called from Start and from Update; the first call wins, so the pose is taken before Update
// changes anything.
void PropIdle::Rest() {
    if (rested_) return;
    rested_ = true;
    restPosition_ = transform().position();
    restScale_ = transform().localScale;
    if (auto* renderer = gameObject().GetComponent<eng::MeshRenderer>())
        restAlpha_ = renderer->sharedMaterial().color().a;
}

void PropIdle::Update() {
    Rest();
    const float length = period > 0.01f ? period : 0.01f;
    const float t = world().time.time + phase;
    const float w = 2 * eng::kPi * t / length;
    const eng::Quat turn = transform().rotation();
    eng::Vec3 at = restPosition_ + turn * eng::Vec3{bob.x * std::sin(w), bob.y * std::sin(w * 1.3f + 1), 0};
    float size = 1 + pulse * std::sin(w);
    // Two beating waves read as a living flame rather than a blinking lamp.
    float alpha = 1 - flicker * (0.5f + 0.5f * std::sin(w * 3.1f) * std::sin(w * 1.7f + 0.4f));
    if (rise > 0) {
        // The fraction of the current period, 0 up to 1: t = 5 with length 2 gives 0.5, which is
        // half the rise, full opacity and 0.85 of the size.
        const float u = t / length - std::floor(t / length);
        at = at + eng::Vec3{0, rise * u, 0};
        alpha *= std::sin(eng::kPi * u);
        size *= 0.7f + 0.3f * u;
    }
    transform().SetPosition(at);
    transform().localScale = {restScale_.x * size, restScale_.y * size, restScale_.z};
    if (flicker > 0 || rise > 0)
        if (auto* renderer = gameObject().GetComponent<eng::MeshRenderer>()) {
            eng::Material& m = renderer->material();
            m.SetColor(m.color().WithAlpha(restAlpha_ * eng::Clamp01(alpha)));
        }
}
