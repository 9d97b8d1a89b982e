// The record of the developer's local save file: the name and level it carries and the inventory's and
// spell collection's records as they were when it was written.
#pragma once

#include <cstdint>
#include <string>

#include "game/catalogue/InventoryData.h"
#include "game/catalogue/SpellInventory.h"

struct Save {
    std::string PlayerName;
    int32_t PlayerLevel = 0;
    InventoryData inventorySave;
    SpellInventory spellSave;
};
