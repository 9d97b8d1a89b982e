// A user-interface text element: the string, its colour, font size and alignment inside its rectangle.
// The frontend lays the glyphs out; the game only sets these values.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public ComponentBase<Text> {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = false;
};

}  // namespace eng
