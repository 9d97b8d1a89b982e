/*
 * Each getter scans its list from the front, passing over null entries and entries without a
 * record, and compares names case by case. No match gives null, so callers must test the result
 * before using it.
 */
#include "game/catalogue/DataManager.h"

std::shared_ptr<InventoryItem> DataManager::GetItem(const std::string& id) const {
    for (const auto& entry : AllItems)
        if (entry && entry->Item && entry->Item->ItemName == id) return entry->Item;
    return nullptr;
}

std::shared_ptr<Potion> DataManager::GetPotion(const std::string& id) const {
    for (const auto& entry : AllPotions)
        if (entry && entry->potion && entry->potion->name == id) return entry->potion;
    return nullptr;
}

std::shared_ptr<Spell> DataManager::GetSpell(const std::string& id) const {
    for (const auto& entry : AllSpells)
        if (entry && entry->spell && entry->spell->name == id) return entry->spell;
    return nullptr;
}
