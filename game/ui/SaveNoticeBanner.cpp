/*
 * Builds a one-line notice on a canvas of its own and removes it after a set time. Show creates
 * the canvas root, a tinted band and the caption, and puts the component on the root, so that
 * Update destroys the whole banner with one call.
 */
#include "game/ui/SaveNoticeBanner.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/WidgetParts.h"

namespace {

// Above every screen of the game, the HUD included.
constexpr int kSortingOrder = 100;
constexpr float kHeight = 300;  // canvas units of a 1080 x 1920 reference screen
constexpr float kMargin = 36;

// Pins a strip to the top edge, `inset` units in from the band's sides. With kMargin = 36 on a
// width of 1080, the caption is 1008 wide and 300 - 72 = 228 high.
eng::RectTransform& TopBand(eng::GameObject* obj, float inset) {
    auto& rt = obj->AddComponent<eng::RectTransform>();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.anchoredPosition = {0, -inset};
    rt.sizeDelta = {-2 * inset, kHeight - 2 * inset};
    return rt;
}

}  // namespace

SaveNoticeBanner* SaveNoticeBanner::Show(eng::World& world, const std::string& line) {
    if (line.empty()) return nullptr;
    eng::GameObject* root = world.CreateObject(kObjectName);
    // Marked on the root, which carries the band and the caption along through a scene load.
    world.DontDestroyOnLoad(root);
    widgets::PortraitCanvas(root, kSortingOrder);

    eng::GameObject* band = world.CreateObject("Save Notice Band", root);
    TopBand(band, 0).sizeDelta = {0, kHeight};
    auto& shade = band->AddComponent<eng::Image>();
    shade.color = {0.32f, 0.05f, 0.06f, 0.92f};
    shade.raycastTarget = false;

    eng::GameObject* caption = world.CreateObject("Save Notice Text", band);
    TopBand(caption, kMargin);
    auto& text = caption->AddComponent<eng::Text>();
    text.text = line;
    text.fontSize = 54;
    text.color = eng::Color::White();
    text.alignment = eng::TextAnchor::MiddleCenter;
    return &root->AddComponent<SaveNoticeBanner>();
}

// Adds up the world's frame time, so the banner goes on the first frame at or past showSeconds.
void SaveNoticeBanner::Update() {
    shownFor += world().time.deltaTime;
    if (shownFor >= showSeconds) world().Destroy(&gameObject());
}
