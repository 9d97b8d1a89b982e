// The elements' look for every player: the usual colours, or with the colour-safe setting a palette that
// colour-blind eyes tell apart (no red-green pair), and one shape mark per element so colour never says it alone.
// Slots, trails and loot all take their element's colour and mark from here.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "game/catalogue/Element.h"

class ElementPalette {
public:
    // The colour-safe colour of `element`; a value outside the table gives a neutral grey.
    static eng::Color SafeColour(Element element);
    // `usual` unless the player chose the colour-safe palette.
    static eng::Color Colour(Element element, eng::Color usual);
    // The element's mark as one line through points of the unit square (y up), distinct for every element.
    static const std::vector<eng::Vec2>& MarkPoints(Element element);
    // Whether the player's settings show the marks.
    static bool MarksShown();
};
