// The stroke templates file of the content: per rune glyph, its threshold and its templates (each a flat list of
// x, y pairs in the matcher's normalised form). Made by the recognition tool; a bad entry is a problem and is left
// out, so its spells fall back on their clean path.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/catalogue/runes/RuneStrokes.h"

class RuneStrokesFile {
public:
    struct Problem {
        std::string entry;
        std::string rule;
    };

    // The glyphs of the file's "glyphs" list; problems name the entry and the rule.
    static std::map<std::string, std::shared_ptr<RuneStrokes>> Read(const eng::Json& root,
                                                                    std::vector<Problem>& problems);
    // The file's text for these glyphs, in the order given; numbers kept to five decimals.
    static std::string Write(const std::vector<std::pair<std::string, RuneStrokes>>& glyphs);
};
