/*
 * Holds the fixed table that pairs each tower screen's name with the function that builds it. Rows
 * is the single source: Find searches it by exact name and Names joins it for messages.
 */
#include "game/tower/TowerScreenTable.h"

#include "game/tower/brewing/BrewingManager.h"
#include "game/tower/map/MapUIManager.h"
#include "game/tower/potions/PreparePotionUI.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/tower/spells/AttuneScreen.h"
#include "game/tower/spells/SpellScreens.h"
#include "game/ui/TowerMenusBuilder.h"
#include "game/ui/settings/SettingsScreen.h"

const std::vector<TowerScreen>& TowerScreenTable::Rows() {
    // Built on the first call and never changed afterwards, so the row pointers Find hands out
    // stay valid.
    static const std::vector<TowerScreen> table = {
        {"brewing", &BrewingManager::BuildScreen},
        {"potions", &PreparePotionUI::BuildScreen},
        {"spells", &BuildSpellPrepScreen},
        {"crafting", &BuildSpellCraftingScreen},
        {"attune", &BuildAttuneScreen},
        {"inventory", &towermenus::BuildInventoryScreen},
        {"player", &towermenus::BuildPlayerScreen},
        {"rename", &towermenus::BuildRenameScreen},
        {"map", &MapUIManager::BuildScreen},
        {"shop", &ShopUIManager::BuildScreen},
        {"settings", &SettingsScreen::Build},
    };
    return table;
}

const TowerScreen* TowerScreenTable::Find(const std::string& name) {
    for (const TowerScreen& row : Rows())
        if (name == row.name) return &row;
    return nullptr;
}

std::string TowerScreenTable::Names() {
    std::string names;
    // The separator goes before each name but the first: "brewing", then "brewing, potions".
    for (const TowerScreen& row : Rows()) names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}
