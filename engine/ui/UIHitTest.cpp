/*
 * Finds the widget under a screen point by walking the canvases from the lowest sorting order to
 * the highest and letting a later hit replace an earlier one, so what remains in top is the
 * frontmost. ButtonAt climbs from that widget to a button, ClickAt presses it, and Install makes
 * the world's input ask IsOverUI. A widget in front with no button above it blocks the buttons
 * behind.
 */
#include "engine/ui/UIHitTest.h"

#include <algorithm>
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

bool TakesTouch(const GameObject& obj) {
    if (const Image* img = obj.GetComponent<Image>())
        if (img->raycastTarget && img->isActiveAndEnabled()) return true;
    if (const Text* text = obj.GetComponent<Text>())
        if (text->raycastTarget && text->isActiveAndEnabled()) return true;
    if (const Button* button = obj.GetComponent<Button>())
        if (button->isActiveAndEnabled()) return true;
    return false;
}

// Depth-first in drawing order; a nested canvas is visited as a layer of its own. Under a mask that the point
// lies outside of, nothing takes the touch: what is scrolled out of view cannot be pressed.
void Visit(GameObject& obj, const Canvas& root, Vec2 point, GameObject*& top) {
    if (!obj.activeInHierarchy()) return;
    // TopAt visits a nested canvas by itself, at its own sorting order; going in here too would
    // test its widgets at the wrong depth.
    if (const Canvas* c = obj.GetComponent<Canvas>(); c && c != &root) return;
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    // The object is tested before its children, so a child under the point wins over its parent,
    // and a later sibling over an earlier one.
    if (TakesTouch(obj) && rt && rt->ScreenRect().Contains(point)) top = &obj;
    if (const RectMask* mask = obj.GetComponent<RectMask>();
        mask && mask->enabled() && rt && !rt->ScreenRect().Contains(point))
        return;
    for (Transform* child : obj.transform().children()) Visit(child->gameObject(), root, point, top);
}

}  // namespace

GameObject* UIHitTest::TopAt(const World& world, Vec2 screenPoint) {
    std::vector<Canvas*> canvases;
    world.FindAll<Canvas>(canvases);
    // Stable, so canvases of equal sortingOrder keep the order FindAll gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    GameObject* top = nullptr;
    for (const Canvas* canvas : canvases)
        if (CanvasVisible(*canvas)) Visit(canvas->gameObject(), *canvas, screenPoint, top);
    return top;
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
    std::vector<Button*> buttons;
    world.FindAll<Button>(buttons);
    for (Button* b : buttons)
        if (b->gameObject().name() == name) return b;
    return nullptr;
}

void UIHitTest::Install(World& world) {
    World* w = &world;
    // The callback keeps the world's address, so the world must stay in place as long as its input
    // can call it.
    world.input.uiHitTest = [w](Vec2 p) { return IsOverUI(*w, p); };
}

}  // namespace eng
