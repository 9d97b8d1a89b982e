// An element's shape mark on an interface widget (a spell slot, a loot entry): drawn as a line in the widget's own
// rect while the colour-safe setting is on and an element is set, so a change made mid-battle shows at once.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/catalogue/Element.h"
#include "game/ui/WidgetParts.h"

namespace eng {
class LineRenderer;
}

class ElementMark : public eng::ComponentBase<ElementMark> {
public:
    float width = 7;  // canvas units
    // Light on the dark slots and loot frames: the shape reads over the element's colour, which only confirms it.
    eng::Color colour = eng::Color::White();

    // A mark widget named `name` under `parent`, at `place`, showing nothing yet.
    static ElementMark& Add(eng::World& world, const std::string& name, eng::GameObject* parent,
                            const widgets::Place& place);
    // The mark on `obj`, a widget already placed (a template's, for entries copied from it).
    static ElementMark& Attach(eng::GameObject* obj);

    // The element shown (none hides the mark whatever the setting).
    void Show(std::optional<Element> element);
    const std::optional<Element>& element() const { return element_; }
    // Whether the mark is drawn now.
    bool shown() const;

    void Update() override;

private:
    void Refresh();
    std::optional<Element> element_;
    std::optional<Element> drawn_;  // the element whose points the line holds
};
