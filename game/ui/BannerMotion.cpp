/*
 * Turns the animator's current state name and time into a pose, then writes that pose to the
 * banner's position, scale and colours each frame. Gather must first record the resting position
 * and each graphic's own alpha, because every pose is applied relative to those and not to the
 * previous frame.
 */
#include "game/ui/BannerMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace {

// Overshoots a little and settles: a banner that lands rather than stops.
float EaseOutBack(float t) {
    // At t = 0 this gives 0 and at t = 1 it gives 1, but at t = 0.5 it is about 1.088, so a drop
    // of 140 carries the banner some 12 units below its place before it settles.
    const float c = 1.70158f, u = t - 1;
    return 1 + (c + 1) * u * u * u + c * u * u;
}

}  // namespace

BannerMotion::Pose BannerMotion::PoseAt(const std::string& state, float seconds) const {
    if (state == "Intro") {
        // A zero or negative length counts as already finished, which also avoids the division.
        const float t = introTime > 0 ? eng::Clamp01(seconds / introTime) : 1.0f;
        return {drop * (1 - EaseOutBack(t)), 1.12f - 0.12f * t, t};
    }
    if (state == "Shown") return {0, 1 + 0.015f * std::sin(seconds * 3.0f), 1};
    if (state == "Outro") {
        const float t = outroTime > 0 ? eng::Clamp01(seconds / outroTime) : 1.0f;
        return {rise * t * t, 1, 1 - t};
    }
    return {0, 1, 0};
}

void BannerMotion::Start() { Gather(); }

void BannerMotion::Gather() {
    // Runs once only: a second pass would take an already moved and faded banner as the resting
    // look.
    if (gathered_) return;
    gathered_ = true;
    if (const auto* rect = gameObject().GetComponent<eng::RectTransform>()) rest_ = rect->anchoredPosition;
    std::vector<eng::Image*> images;
    gameObject().GetComponentsInChildren<eng::Image>(images, true);
    for (eng::Image* i : images) images_.emplace_back(i, i->color.a);
    std::vector<eng::Text*> texts;
    gameObject().GetComponentsInChildren<eng::Text>(texts, true);
    for (eng::Text* t : texts) texts_.emplace_back(t, t->color.a);
}

void BannerMotion::Update() {
    Gather();
    const eng::Animator* animator = gameObject().GetComponent<eng::Animator>();
    if (!animator) return;
    const Pose pose = PoseAt(animator->GetCurrentStateName(), animator->GetCurrentStateTime());
    if (auto* rect = gameObject().GetComponent<eng::RectTransform>())
        rect->anchoredPosition = rest_ + eng::Vec2{0, pose.offset};
    transform().localScale = {pose.scale, pose.scale, 1};
    // Multiplying by the recorded alpha keeps a half-clear plate half clear at full pose; a
    // destroyed image is skipped.
    for (auto& [image, alpha] : images_)
        if (eng::Image* i = image.get()) i->color = i->color.WithAlpha(alpha * pose.alpha);
    for (auto& [text, alpha] : texts_)
        if (eng::Text* t = text.get()) t->color = t->color.WithAlpha(alpha * pose.alpha);
}
