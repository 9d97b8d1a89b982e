/*
 * Lays a coloured veil over a panel and thins it to nothing over the set duration. Showing the
 * panel again restarts the fade.
 */
#include "game/ui/FadeIn.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"

FadeIn& FadeIn::Cover(eng::GameObject& panel, eng::Color colour) {
    eng::GameObject* obj = panel.world().CreateObject("FadeVeil", &panel);
    obj->AddComponent<eng::RectTransform>().StretchToParent();
    auto& veil = obj->AddComponent<eng::Image>();
    veil.raycastTarget = false;
    veil.color = colour;
    auto& fade = obj->AddComponent<FadeIn>();
    fade.veil_ = &veil;
    fade.opacity_ = colour.a;
    // Comes last because it needs the veil and its opacity; it also resets the elapsed time, which
    // starts out as already finished.
    fade.Restart();
    return fade;
}

void FadeIn::Restart() {
    elapsed_ = 0;
    if (eng::Image* veil = veil_.get()) veil->color = veil->color.WithAlpha(opacity_);
}

void FadeIn::OnEnable() { Restart(); }

void FadeIn::Update() {
    if (!fading()) return;
    elapsed_ += world().time.deltaTime;
    const float t = duration > 0 ? std::min(elapsed_ / duration, 1.0f) : 1.0f;
    // Squared, so the veil clears quickly at first: halfway through, a quarter of its opacity is
    // left.
    if (eng::Image* veil = veil_.get()) veil->color = veil->color.WithAlpha(opacity_ * (1 - t) * (1 - t));
}
