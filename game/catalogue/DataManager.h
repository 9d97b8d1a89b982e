// The catalogue lookup: every item, potion and spell of the game, found by exact name (first match in list
// order). Lookups return the catalogue's own shared record; callers that hand one to the player copy it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellData.h"
#include "game/runtime/Singleton.h"

class DataManager : public Singleton<DataManager> {
public:
    // Filled from the content when the scene is built; never changed while playing.
    std::vector<std::shared_ptr<ItemDataScriptable>> AllItems;
    std::vector<std::shared_ptr<PotionDataScriptable>> AllPotions;
    std::vector<std::shared_ptr<SpellData>> AllSpells;

    std::shared_ptr<InventoryItem> GetItem(const std::string& id) const;
    std::shared_ptr<Potion> GetPotion(const std::string& id) const;
    std::shared_ptr<Spell> GetSpell(const std::string& id) const;
};
