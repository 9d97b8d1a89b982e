// The small pieces the screen builders make their widgets from: where a rect sits, a picture, a caption.
// Decorations are no touch target by default, or a trace starting on them would count as "over the interface".
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {
class Canvas;
class GameObject;
class World;
struct Sprite;
}  // namespace eng

namespace widgets {

struct Place {
    eng::Vec2 anchorMin{0.5f, 0.5f};
    eng::Vec2 anchorMax{0.5f, 0.5f};
    eng::Vec2 pivot{0.5f, 0.5f};
    eng::Vec2 position{};
    eng::Vec2 size{100, 100};
    bool inSafeArea = false;  // placed in the canvas's safe rect rather than the parent's
};

// Fills the parent's rect.
Place Stretch();
// The same place, taken in the canvas's safe rect.
Place InSafeArea(Place place);
// `size` at `position` from the parent's centre.
Place Centre(eng::Vec2 position, eng::Vec2 size);
// `size` at `position` from the middle of the parent's top edge.
Place Top(eng::Vec2 position, eng::Vec2 size);

// Makes `obj` a canvas laid out for the game's portrait screen: the 1080 x 1920 reference fits whole, a taller
// phone gets more height (a wider screen more width), drawn above canvases of lower `order`.
eng::Canvas& PortraitCanvas(eng::GameObject* obj, int order = 0);

// Gives `obj` a rect transform placed as `place` says.
eng::GameObject* Placed(eng::GameObject* obj, const Place& place);
// A new object named `name` under `parent`, placed; the template form is for what lists copy their entries from.
eng::GameObject* Widget(eng::World& world, const std::string& name, eng::GameObject* parent, const Place& place);
eng::GameObject* TemplateWidget(eng::World& world, const std::string& name, eng::GameObject* parent,
                                const Place& place);

eng::Image& Picture(eng::GameObject* obj, const eng::Sprite* sprite, eng::Color colour, bool touchTarget = false);
eng::Image& Picture(eng::GameObject* obj, eng::Color colour, bool touchTarget = false);

// The least font size of any caption, in reference units: 18 points on the narrowest phone (360 points across
// the 1080 units of a portrait canvas), the art's least size for reading.
inline constexpr int kLeastTextSize = 54;
// A caption of `size` units, never under the least size for reading.
eng::Text& Caption(eng::GameObject* obj, const std::string& text, int size, eng::Color colour = eng::Color::White());

// Changes to elements that may have been removed with their screen: each does nothing to a removed one.
void SetText(const eng::Ref<eng::Text>& text, const std::string& value);
void SetSprite(const eng::Ref<eng::Image>& image, const eng::Sprite* sprite);
void SetColour(const eng::Ref<eng::Image>& image, eng::Color colour);
void SetShown(const eng::ObjRef& obj, bool shown);

}  // namespace widgets
