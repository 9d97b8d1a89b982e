// A picture reference: the name of a picture recipe in the content (shapes, colours) that the frontends draw.
// Records hold `const Sprite*` into the content's asset store; nullptr is "no picture".
#pragma once

#include <string>

#include "engine/Math.h"

namespace eng {

struct Sprite {
    std::string name;
    Color tint = Color::White();  // the recipe's base colour, for frontends that draw a plain swatch
};

}  // namespace eng
