// Which runes would be taken for one another if they were read from either end: a rune drawn backwards that looks
// like another rune drawn forwards. Such runes keep to the direction the guide shows; every other rune reads both.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/catalogue/runes/RuneStrokes.h"

class RuneReversal {
public:
    struct Glyph {
        std::string name;
        const RuneStrokes* strokes = nullptr;
    };
    struct Pair {
        std::string reversed;  // this glyph, read from its end, ...
        std::string like;      // ... takes a drawing of this one
        float score = -1;      // the drawing's score against `reversed` read from its end
    };

    // Every ordered pair of distinct glyphs where a template of the second (a person's drawing of it) scores
    // against the first read from its end above the first's threshold and above the second's other templates.
    static std::vector<Pair> ConfusedPairs(const std::vector<Glyph>& glyphs);
    // Each glyph of a confused pair is read in its own direction only; the others from either end.
    static std::vector<Pair> Settle(const std::vector<std::pair<std::string, RuneStrokes*>>& glyphs);
};
