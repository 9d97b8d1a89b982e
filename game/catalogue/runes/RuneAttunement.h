// The player's own drawings of the runes of learned spells, by spell name, each in the stroke matcher's normalised
// form, and how far each spell's drawings lean from the guide's rune. They are read beside the shipped templates; a
// spell's drawings are replaced as a whole when it is attuned. A hand that leans the same way in several runes
// leans in all of them: the shipped runes are then read with that lean taken out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "game/catalogue/runes/RuneStrokes.h"

struct RuneAttunement {
    static constexpr size_t kDrawingsPerRune = 3;
    static constexpr size_t kMostRunes = 64;            // more spells than the game has, far fewer than a flood
    static constexpr size_t kMostNameBytes = 64;        // a spell's name
    static constexpr size_t kMostStoredChars = 200000;  // the stored value; a longer one is no attunement

    static constexpr size_t kSlantRunes = 3;    // runes that must lean alike before the hand is said to
    static constexpr float kMostSlant = 45.0f;  // degrees either way

    std::map<std::string, std::vector<RuneStrokes::Shape>> bySpell;
    std::map<std::string, float> slantBySpell;  // degrees anticlockwise, of the spells in bySpell

    // The hand's lean: the median of the attuned spells' leans once kSlantRunes are attuned, else 0.
    float Slant() const {
        std::vector<float> leans;
        for (const auto& [spell, lean] : slantBySpell)
            if (Of(spell)) leans.push_back(lean);
        if (leans.size() < kSlantRunes) return 0.0f;
        std::sort(leans.begin(), leans.end());
        const size_t n = leans.size();
        return n % 2 ? leans[n / 2] : 0.5f * (leans[n / 2 - 1] + leans[n / 2]);
    }

    // The spell's drawings, or null when it is not attuned.
    const std::vector<RuneStrokes::Shape>* Of(const std::string& spell) const {
        auto it = bySpell.find(spell);
        return it == bySpell.end() || it->second.empty() ? nullptr : &it->second;
    }
};
