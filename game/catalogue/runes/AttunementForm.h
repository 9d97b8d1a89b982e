// The stored form of the player's rune attunement: {"runes": {"spell": [[x0, y0, x1, y1, ...], ...], ...},
// "slants": {"spell": degrees, ...}} as compact JSON, then Base64, as the other stored records. Reading never fails:
// what does not read is left out with a warning.
#pragma once

#include <string>

#include "game/catalogue/runes/RuneAttunement.h"

class AttunementForm {
public:
    static std::string Encode(const RuneAttunement& attunement);
    // The attunement in `stored`. The empty text is none; a value too long, not Base64 or not JSON gives none (with
    // one warning); a spell entry that does not read (a name too long, a drawing of the wrong size, a number out of
    // range) is left out and the others kept; at most kDrawingsPerRune drawings of at most kMostRunes spells.
    static RuneAttunement Decode(const std::string& stored);
};
