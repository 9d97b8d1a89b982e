// The stroke templates of one rune glyph: resampled drawings of it (people's and its clean path), each already in
// the stroke matcher's normalised form, and the similarity a trace must exceed to match them. Shared by spells.
#pragma once

#include <array>
#include <memory>
#include <vector>

struct RuneStrokes {
    static constexpr int kPoints = 32;             // points per resampled stroke
    using Shape = std::array<float, 2 * kPoints>;  // x0, y0, x1, y1, ... centred, scaled, of unit length

    std::vector<Shape> templates;
    float threshold = 0.85f;  // a trace must score strictly above this
    // A rune is read from whichever end it is drawn, unless drawn backwards it would look like another shipped
    // rune (the loader then keeps it to its own direction).
    bool eitherEnd = true;
};
