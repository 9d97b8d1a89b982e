// The player's own drawings of the runes of learned spells, by spell name, each in the stroke matcher's normalised
// form. They are read beside the shipped templates; a spell's drawings are replaced as a whole when it is attuned.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "game/catalogue/runes/RuneStrokes.h"

struct RuneAttunement {
    static constexpr size_t kDrawingsPerRune = 3;
    static constexpr size_t kMostRunes = 64;         // more spells than the game has, far fewer than a flood
    static constexpr size_t kMostNameBytes = 64;     // a spell's name
    static constexpr size_t kMostStoredChars = 200000;  // the stored value; a longer one is no attunement

    std::map<std::string, std::vector<RuneStrokes::Shape>> bySpell;

    // The spell's drawings, or null when it is not attuned.
    const std::vector<RuneStrokes::Shape>* Of(const std::string& spell) const {
        auto it = bySpell.find(spell);
        return it == bySpell.end() || it->second.empty() ? nullptr : &it->second;
    }
};
