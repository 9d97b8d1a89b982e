// Catalogue entries for spells: SpellData holds one spell record (shared by all who hold the entry),
// SpellList a named group of entries found by exact, case-sensitive name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/Spell.h"

struct SpellData {
    std::shared_ptr<Spell> spell = std::make_shared<Spell>();
};

class SpellList {
public:
    std::string name;
    std::vector<std::shared_ptr<SpellData>> Spells;

    // The first entry whose spell is named exactly SpellName, or null.
    std::shared_ptr<SpellData> GetSpell(const std::string& SpellName) const;
};
