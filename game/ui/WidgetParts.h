// The small pieces the screen builders make their widgets from: where a rect sits, a picture, a caption.
// Decorations are no touch target by default, or a trace starting on them would count as "over the interface".
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {
class GameObject;
struct Sprite;
}  // namespace eng

namespace widgets {

struct Place {
    eng::Vec2 anchorMin{0.5f, 0.5f};
    eng::Vec2 anchorMax{0.5f, 0.5f};
    eng::Vec2 pivot{0.5f, 0.5f};
    eng::Vec2 position{};
    eng::Vec2 size{100, 100};
};

// Fills the parent's rect.
Place Stretch();

// Gives `obj` a rect transform placed as `place` says.
eng::GameObject* Placed(eng::GameObject* obj, const Place& place);

eng::Image& Picture(eng::GameObject* obj, const eng::Sprite* sprite, eng::Color colour, bool touchTarget = false);
eng::Image& Picture(eng::GameObject* obj, eng::Color colour, bool touchTarget = false);

eng::Text& Caption(eng::GameObject* obj, const std::string& text, int size, eng::Color colour = eng::Color::White());

}  // namespace widgets
