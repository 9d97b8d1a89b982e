/*
 * Builds a short-lived visual copy of a closing panel and animates it away. Leave copies the
 * placement, pictures, texts and masks of the active widgets, then notes the resting position and
 * the opacity of each copied element. From then on Update advances the clock, has Fade work out
 * the look from those noted values, and destroys the copy when the time is up. Leave has to be
 * called while the panel is still active, since a hidden one yields null.
 */
#include "game/ui/PanelGhost.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// The scale is copied even for an object without a RectTransform; the rest of the placement needs
// one.
void CopyPlace(const eng::GameObject& from, eng::GameObject& to) {
    to.transform().localScale = from.transform().localScale;
    const auto* rect = from.GetComponent<eng::RectTransform>();
    if (!rect) return;
    auto& copy = to.AddComponent<eng::RectTransform>();
    copy.anchorMin = rect->anchorMin;
    copy.anchorMax = rect->anchorMax;
    copy.pivot = rect->pivot;
    copy.anchoredPosition = rect->anchoredPosition;
    copy.sizeDelta = rect->sizeDelta;
    copy.inSafeArea = rect->inSafeArea;
    copy.safeAreaForChildren = rect->safeAreaForChildren;
}

// Disabled images and texts are skipped, as they were not on show. The mask is copied too, or
// entries scrolled out of a clipped list would suddenly appear in the copy.
void CopyLook(const eng::GameObject& from, eng::GameObject& to) {
    if (const auto* image = from.GetComponent<eng::Image>(); image && image->enabled()) {
        auto& copy = to.AddComponent<eng::Image>();
        copy.sprite = image->sprite;
        copy.color = image->color;
        copy.raycastTarget = false;  // a leaving panel takes no touch
        copy.fillMethod = image->fillMethod;
        copy.fillOrigin = image->fillOrigin;
        copy.fillClockwise = image->fillClockwise;
        copy.SetFillAmount(image->fillAmount());
    }
    if (const auto* text = from.GetComponent<eng::Text>(); text && text->enabled()) {
        auto& copy = to.AddComponent<eng::Text>();
        copy.text = text->text;
        copy.color = text->color;
        copy.fontSize = text->fontSize;
        copy.alignment = text->alignment;
    }
    if (from.GetComponent<eng::RectMask>()) to.AddComponent<eng::RectMask>();
}

// Copies depth first, keeping the child order. Leave has already checked the panel's whole
// hierarchy, so testing each object's own active flag is enough on the way down.
void CopyTree(eng::World& world, const eng::GameObject& from, eng::GameObject* parent) {
    if (!from.activeSelf()) return;
    // Named apart, so nothing that looks a widget up by name ever finds the copy.
    eng::GameObject* to = world.CreateObject(from.name() + " (leaving)", parent);
    CopyPlace(from, *to);
    CopyLook(from, *to);
    const eng::Transform& t = from.transform();
    for (int i = 0; i < t.childCount(); ++i) CopyTree(world, t.GetChild(i)->gameObject(), to);
}

}  // namespace

// The tree must be complete before the elements are gathered, because Fade touches only what is
// listed here. The returned ghost belongs to the world and goes with its object, so a caller
// should not keep the pointer past the fade.
PanelGhost* PanelGhost::Leave(const eng::GameObject& panel, eng::GameObject* parent) {
    if (!panel.activeInHierarchy()) return nullptr;
    eng::World& world = panel.world();
    eng::GameObject* root = world.CreateObject(panel.name() + " (leaving)", parent);
    CopyPlace(panel, *root);
    CopyLook(panel, *root);
    const eng::Transform& t = panel.transform();
    for (int i = 0; i < t.childCount(); ++i) CopyTree(world, t.GetChild(i)->gameObject(), root);
    auto& ghost = root->AddComponent<PanelGhost>();
    if (const auto* rect = root->GetComponent<eng::RectTransform>()) ghost.rest_ = rect->anchoredPosition;
    std::vector<eng::Image*> images;
    root->GetComponentsInChildren<eng::Image>(images, false);
    for (eng::Image* image : images) ghost.images_.emplace_back(image, image->color.a);
    std::vector<eng::Text*> texts;
    root->GetComponentsInChildren<eng::Text>(texts, false);
    for (eng::Text* text : texts) ghost.texts_.emplace_back(text, text->color.a);
    return &ghost;
}

PanelGhost* PanelGhost::Leave(const eng::GameObject& panel) {
    eng::Transform* parent = panel.transform().parent();
    return Leave(panel, parent ? &parent->gameObject() : nullptr);
}

// A duration of zero or less gives t = 1, so the copy goes on its first update. With the default
// 0.2, 0.05 seconds elapsed gives t = 0.25.
void PanelGhost::Update() {
    elapsed_ += world().time.deltaTime;
    const float t = duration > 0 ? std::min(elapsed_ / duration, 1.0f) : 1.0f;
    Fade(t);
    if (t >= 1) world().Destroy(&gameObject());
}

// Works from the noted opacity and not the current one, so repeated calls do not compound. At t =
// 0.5 an element noted at 0.8 gets 0.4, while the squared drift has covered only a quarter of its
// way: 15 of 60 units.
void PanelGhost::Fade(float t) {
    const float keep = 1 - t;
    for (auto& [image, alpha] : images_)
        if (eng::Image* i = image.get()) i->color = i->color.WithAlpha(alpha * keep);
    for (auto& [text, alpha] : texts_)
        if (eng::Text* x = text.get()) x->color = x->color.WithAlpha(alpha * keep);
    if (auto* rect = gameObject().GetComponent<eng::RectTransform>()) rect->anchoredPosition = rest_ + drift * (t * t);
}
