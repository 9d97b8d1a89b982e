/*
 * Searches the entries in order, passing over null entries and entries without a spell.
 */
#include "game/catalogue/SpellData.h"

std::shared_ptr<SpellData> SpellList::GetSpell(const std::string& SpellName) const {
    for (const auto& entry : Spells)
        if (entry && entry->spell && entry->spell->name == SpellName) return entry;
    return nullptr;
}
