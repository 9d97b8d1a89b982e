// The spells prepared for a run, in HUD slot and matching order. The preparation screen enforces the limit;
// the container does not.
#pragma once

#include <memory>
#include <vector>

#include "game/catalogue/Spell.h"

struct SpellBook {
    static constexpr int spellLimit = 4;
    std::vector<std::shared_ptr<Spell>> spells;
};
