#include "engine/ui/UIHitTest.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

// A canvas draws only while it and every canvas above it are enabled.
bool CanvasVisible(const Canvas& canvas) {
    for (const Transform* t = &canvas.gameObject().transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>())
            if (!c->enabled()) return false;
    return true;
}

// What one object holds of the widget classes, read in one pass over its components. The classes are final, so
// an exact type match finds what GetComponent would: the first live component of each.
struct WidgetParts {
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Button* button = nullptr;
    const RectMask* mask = nullptr;

    explicit WidgetParts(const GameObject& obj) {
        for (const auto& owned : obj.components()) {
            const Component* c = owned.get();
            if (c->destroyPending()) continue;
            const std::type_info& type = typeid(*c);
            if (type == typeid(RectTransform))
                Take(rect, *c);
            else if (type == typeid(Image))
                Take(image, *c);
            else if (type == typeid(Button))
                Take(button, *c);
            else if (type == typeid(Text))
                Take(text, *c);
            else if (type == typeid(Canvas))
                Take(canvas, *c);
            else if (type == typeid(RectMask))
                Take(mask, *c);
        }
    }
    template <class T>
    static void Take(const T*& slot, const Component& c) {
        if (!slot) slot = static_cast<const T*>(&c);
    }
    bool TakesTouch() const {
        if (image && image->raycastTarget && image->isActiveAndEnabled()) return true;
        if (text && text->raycastTarget && text->isActiveAndEnabled()) return true;
        return button && button->isActiveAndEnabled();
    }
};

struct Probe {
    Vec2 point;
    float scale;  // the canvas's units to screen pixels
    GameObject* top = nullptr;
};

bool ScreenContains(const Rect& r, const Probe& probe) {
    const float s = probe.scale;
    return Rect{r.x * s, r.y * s, r.width * s, r.height * s}.Contains(probe.point);
}

// Depth-first in drawing order; a nested canvas is visited as a layer of its own. Under a mask that the point
// lies outside of, nothing takes the touch: what is scrolled out of view cannot be pressed. Rectangles are
// resolved on the way down from the parent's (in the canvas's units, as RectTransform::ScreenRect resolves them
// upwards, with the same arithmetic), so each object is placed once, not once per ancestor.
void Visit(GameObject& obj, const Canvas& root, const Rect& parentRect, Probe& probe) {
    if (!obj.activeInHierarchy()) return;
    const WidgetParts parts(obj);
    if (parts.canvas && parts.canvas != &root) return;
    const Rect rect = parts.canvas ? root.rootRect()
                      : parts.rect ? parts.rect->PlacedIn(parentRect, &root)
                                   : parentRect;
    if (parts.rect && parts.TakesTouch() && ScreenContains(rect, probe)) probe.top = &obj;
    if (parts.mask && parts.mask->enabled() && parts.rect && !ScreenContains(rect, probe)) return;
    const Rect inner = parts.rect && !parts.canvas ? parts.rect->ChildrenRect(rect, &root) : rect;
    for (Transform* child : obj.transform().children()) Visit(child->gameObject(), root, inner, probe);
}

}  // namespace

GameObject* UIHitTest::TopAt(const World& world, Vec2 screenPoint) {
    std::vector<Canvas*> canvases;
    world.FindAllExact<Canvas>(canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Probe probe{screenPoint, 1.0f};
    for (const Canvas* canvas : canvases) {
        if (!CanvasVisible(*canvas)) continue;
        probe.scale = canvas->scaleFactor();
        Visit(canvas->gameObject(), *canvas, canvas->rootRect(), probe);
    }
    return probe.top;
}

bool UIHitTest::IsOverUI(const World& world, Vec2 screenPoint) { return TopAt(world, screenPoint) != nullptr; }

Button* UIHitTest::ButtonAt(const World& world, Vec2 screenPoint) {
    GameObject* top = TopAt(world, screenPoint);
    // A touch target inside a button, such as a label, is not the button itself, so the search
    // goes up; it ends at the first canvas, whose own button still counts.
    for (Transform* t = top ? &top->transform() : nullptr; t; t = t->parent()) {
        if (Button* b = t->gameObject().GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool UIHitTest::ClickAt(const World& world, Vec2 screenPoint) {
    Button* button = ButtonAt(world, screenPoint);
    return button && button->Click();
}

Button* UIHitTest::FindButton(const World& world, const std::string& name) {
    // The oldest button of all the objects of that name, as a walk over every button in creation order finds.
    Button* first = nullptr;
    for (GameObject* obj : world.ObjectsNamed(name)) {
        if (!obj->activeInHierarchy()) continue;
        Button* b = obj->GetComponent<Button>();
        if (b && (!first || b->creationSerial() < first->creationSerial())) first = b;
    }
    return first;
}

void UIHitTest::Install(World& world) {
    World* w = &world;
    // The callback keeps the world's address, so the world must stay in place as long as its input
    // can call it.
    world.input.uiHitTest = [w](Vec2 p) { return IsOverUI(*w, p); };
}

}  // namespace eng
