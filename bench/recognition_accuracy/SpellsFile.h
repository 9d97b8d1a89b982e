// Rewrites the rune of spells in the content's spell file in place: only each spell's glyph, clean path, rune
// rows and threshold change; every other field and the file's own layout stay as the authors wrote them.
#pragma once

#include <string>
#include <vector>

struct RuneEdit {
    std::string spell;
    std::string glyph;
    std::vector<std::pair<float, float>> path;  // unit square, y up
    std::vector<std::string> rows;              // top row first
    float threshold = 0.7f;
};

class SpellsFile {
public:
    // The text with the edits made, or empty with `error` naming the spell or key that was not found.
    static std::string Apply(const std::string& text, const std::vector<RuneEdit>& edits, std::string* error);
};
