// A catalogue entry for one potion: whoever holds the entry holds the catalogue potion itself (shared).
// Held potions are never these records but copies of them.
#pragma once

#include <memory>

#include "game/catalogue/Potion.h"

struct PotionDataScriptable {
    std::shared_ptr<Potion> potion = std::make_shared<Potion>();
};
