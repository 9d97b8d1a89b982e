// The spells the player has unlocked: learned spells are the catalogue's own records, so a level set on
// one is seen by every later lookup.
#pragma once

#include <memory>
#include <vector>

#include "game/catalogue/Spell.h"

struct SpellInventory {
    std::vector<std::shared_ptr<Spell>> UnlockedSpells;
};
