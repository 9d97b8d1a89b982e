#include "game/tower/TowerScreenTable.h"

#include "game/tower/brewing/BrewingManager.h"
#include "game/tower/map/MapUIManager.h"
#include "game/tower/potions/PreparePotionUI.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/tower/spells/SpellScreens.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/TowerMenusBuilder.h"
#include "game/ui/Tutorial.h"

const std::vector<TowerScreen>& TowerScreenTable::Rows() {
    static const std::vector<TowerScreen> table = {
        {"brewing", &BrewingManager::BuildScreen, &BrewingManager::Report},
        {"potions", &PreparePotionUI::BuildScreen, &PreparePotionUI::Report},
        {"spells", &BuildSpellPrepScreen, &spellscreens::ReportSpellBook},
        {"crafting", &BuildSpellCraftingScreen, &spellscreens::ReportLearnedSpells},
        {"inventory", &towermenus::BuildInventoryScreen, nullptr},
        {"player", &towermenus::BuildPlayerScreen, &GameUIManager::Report},
        {"rename", &towermenus::BuildRenameScreen, &Tutorial::Report},
        {"map", &MapUIManager::BuildScreen, &MapUIManager::Report},
        {"shop", &ShopUIManager::BuildScreen, &ShopUIManager::Report},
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
    for (const TowerScreen& row : Rows()) names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}
