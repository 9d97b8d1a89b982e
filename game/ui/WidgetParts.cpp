/*
 * Builds interface objects in code. A Place value describes a rect, Placed writes it into a new
 * RectTransform, and Widget and TemplateWidget create the object before handing it to Placed.
 * Picture and Caption then add the visible component and return it for further setup. The Set
 * functions change such elements later, through references looked up at each call.
 */
#include "game/ui/WidgetParts.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace widgets {

// The anchors span the whole parent, so the size counts as an addition to the parent's own and
// zero keeps the two equal.
Place Stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}; }

Place InSafeArea(Place place) {
    place.inSafeArea = true;
    return place;
}

Place Centre(eng::Vec2 position, eng::Vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

// The pivot stays in the widget's middle, so one 100 units high needs a y of -50 for its top to
// touch the parent's edge.
Place Top(eng::Vec2 position, eng::Vec2 size) { return {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, position, size}; }

eng::Canvas& PortraitCanvas(eng::GameObject* obj, int order) {
    auto& canvas = obj->AddComponent<eng::Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.scaleMode = eng::Canvas::ScaleMode::Expand;
    canvas.sortingOrder = order;
    return canvas;
}

// Expects an object that has no rect transform yet, since it adds one without looking for another.
eng::GameObject* Placed(eng::GameObject* obj, const Place& place) {
    auto& rt = obj->AddComponent<eng::RectTransform>();
    rt.anchorMin = place.anchorMin;
    rt.anchorMax = place.anchorMax;
    rt.pivot = place.pivot;
    rt.anchoredPosition = place.position;
    rt.sizeDelta = place.size;
    rt.inSafeArea = place.inSafeArea;
    return obj;
}

eng::GameObject* Widget(eng::World& world, const std::string& name, eng::GameObject* parent, const Place& place) {
    return Placed(world.CreateObject(name, parent), place);
}

eng::GameObject* TemplateWidget(eng::World& world, const std::string& name, eng::GameObject* parent,
                                const Place& place) {
    return Placed(world.CreateTemplate(name, parent), place);
}

eng::Image& Picture(eng::GameObject* obj, const eng::Sprite* sprite, eng::Color colour, bool touchTarget) {
    auto& img = obj->AddComponent<eng::Image>();
    img.sprite = sprite;
    img.color = colour;
    img.raycastTarget = touchTarget;
    return img;
}

eng::Image& Picture(eng::GameObject* obj, eng::Color colour, bool touchTarget) {
    return Picture(obj, nullptr, colour, touchTarget);
}

eng::Text& Caption(eng::GameObject* obj, const std::string& text, int size, eng::Color colour) {
    auto& t = obj->AddComponent<eng::Text>();
    t.text = text;
    // A requested size of 40 comes out as 54, so the rect around a small caption needs room for
    // the larger letters.
    t.fontSize = std::max(size, kLeastTextSize);
    t.color = colour;
    return t;
}

void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (eng::Text* t = text.get()) t->text = value;
}

void SetSprite(const eng::Ref<eng::Image>& image, const eng::Sprite* sprite) {
    if (eng::Image* i = image.get()) i->sprite = sprite;
}

void SetColour(const eng::Ref<eng::Image>& image, eng::Color colour) {
    if (eng::Image* i = image.get()) i->color = colour;
}

void SetShown(const eng::ObjRef& obj, bool shown) {
    if (eng::GameObject* o = obj.get()) o->SetActive(shown);
}

}  // namespace widgets
