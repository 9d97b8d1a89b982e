#include "app/TowerSummary.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellBook.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SettingsStore.h"
#include "game/progress/SpellManager.h"
#include "game/tower/navigation/TowerNavigationManager.h"
#include "game/tower/navigation/TowerStations.h"
#include "game/tower/shop/PackOpenerManager.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/Tutorial.h"

namespace app {

namespace {

void Screens(eng::World& world, eng::Json& summary) {
    const TowerScreens* layer = TowerScreens::Instance();
    if (!layer) return;
    summary["open"] = TowerScreens::OpenName(world);
    for (auto it = layer->notes().begin(); it != layer->notes().end(); ++it) summary[it.key()] = it.value();
}

// "recipes": the learned recipes; "ingredients": the held ingredients by name with their counts.
void Brewing(eng::Json& summary) {
    const InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    summary["recipes"] = inventory->InventorySave.KnownPotions;
    eng::Json ingredients = eng::Json::object();
    for (const ItemSave& s : inventory->InventorySave.IngredientInventory) ingredients[s.ID] = s.count;
    summary["ingredients"] = ingredients;
    if (const PlayerDataManager* profile = PlayerDataManager::Instance())
        summary["alterna"] = profile->IngredientAlternative;
}

// "belt": the prepared potions' names in belt order.
void PotionBelt(eng::Json& summary) {
    const InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    eng::Json belt = eng::Json::array();
    for (const auto& p : inventory->PreparedPotions.potions)
        if (p) belt.push_back(p->name);
    summary["belt"] = belt;
    summary["potions"] = inventory->InventoryData.PotionInventory.size();
}

// "preparedSpells": the book in page order, by name.
void SpellBookPages(eng::Json& summary) {
    const SpellManager* spells = SpellManager::Instance();
    if (!spells) return;
    eng::Json book = eng::Json::array();
    for (const auto& spell : spells->PreparedSpellBook->spells)
        if (spell) book.push_back(spell->name);
    summary["preparedSpells"] = book;
}

// "learnedSpells": every learned spell as {"name", "level"} with its stored level.
void LearnedSpells(eng::Json& summary) {
    const SpellManager* spells = SpellManager::Instance();
    if (!spells) return;
    eng::Json learned = eng::Json::array();
    for (const SpellSaveData& entry : spells->spellSave.spells)
        learned.push_back(eng::Json{{"name", entry.id}, {"level", entry.level}});
    summary["learnedSpells"] = learned;
}

// "name" and "crystals" as the player panel shows them; "stamina", "alterna", and "typing" (the rename is up).
void PlayerPanel(eng::Json& summary) {
    const GameUIManager* panel = GameUIManager::Instance();
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    const eng::Text* name = panel ? panel->PlayerName.get() : nullptr;
    summary["name"] = name ? name->text : std::string();
    summary["crystals"] = panel ? panel->shownCrystals() : 0;
    summary["stamina"] = profile ? profile->StaminaCount : 0;
    summary["alterna"] = profile ? profile->IngredientAlternative : 0;
    summary["typing"] = panel && panel->Typing();
}

// "tutorial": the script, its step and whether its panel is up.
void TutorialState(eng::Json& summary) {
    const Tutorial* t = Tutorial::Instance();
    eng::Json out = eng::Json::object();
    const eng::GameObject* holder = t ? t->m_TutorialHolder.get() : nullptr;
    out["script"] = t ? t->m_TutorialData.name : std::string();
    out["running"] = t && t->InTutorial;
    out["step"] = t ? t->StageIndex : -1;
    out["stage"] = t ? t->CurrentStage() : std::string();
    out["shown"] = holder && holder->activeSelf();
    out["waitingOnLeave"] = t && !t->RunOnLeave.empty();
    summary["tutorial"] = std::move(out);
}

// "unlockedStages", "mapFragments", "stamina", and the dungeon chosen ("selected", "endless").
void DungeonMap(eng::Json& summary) {
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile) return;
    summary["unlockedStages"] = profile->UnlockedStages;
    summary["mapFragments"] = profile->MapFragments;
    summary["stamina"] = profile->StaminaCount;
    summary["selected"] = profile->SelectedDungeonSet ? profile->SelectedDungeonSet->DungeonID : std::string();
    summary["endless"] = profile->EndlessMode;
}

// "shopCategory" (the tab shown, "" when the shop is closed), "pack" (the pack window's entries) and "potions"
// (the potions held).
void Shop(eng::Json& summary) {
    const ShopUIManager* shop = ShopUIManager::Instance();
    summary["shopCategory"] = shop ? shop->currentCategory() : std::string();
    eng::Json pack = eng::Json::array();
    if (const PackOpenerManager* opener = PackOpenerManager::Instance())
        for (const std::string& name : opener->EntryNames()) pack.push_back(name);
    summary["pack"] = pack;
    if (const InventoryManager* inventory = InventoryManager::Instance())
        summary["potions"] = static_cast<int>(inventory->InventoryData.PotionInventory.size());
}

// "spot": the station in view ("rail" between them); "railPosition": the rail camera's place.
void CameraSpot(eng::Json& summary) {
    if (const TowerStations* s = TowerStations::Instance()) summary["spot"] = s->SpotName();
    if (const TowerNavigationManager* nav = TowerNavigationManager::Instance())
        summary["railPosition"] = nav->CurrentDollyPosition;
}

// "review": whether the store review panel is showing, whether the player has been asked (ever, as the save
// keeps it) and whether the store was asked for a review in this session.
void Review(eng::Json& summary) {
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile) return;
    const eng::GameObject* panel = profile->m_ReviewMessage.get();
    summary["review"] = {{"open", panel && panel->activeInHierarchy()},
                         {"asked", CloudVariables::ReviewAsked()},
                         {"requested", profile->ReviewRequested()}};
}

// "settings": the player's settings as the save holds them, the sound among them, and the text size drawn now.
void PlayerSettingsState(eng::World& world, eng::Json& summary) {
    const PlayerSettings settings = SettingsStore::Current();
    summary["settings"] = {{"sound", !CloudVariables::AudioMuted()}, {"colourSafe", settings.colourSafe},
                           {"leftHanded", settings.leftHanded},      {"slowWhileTracing", settings.slowWhileTracing},
                           {"largeText", settings.largeText},        {"textScale", world.textScale}};
}

}  // namespace

void WriteTowerSummary(eng::World& world, eng::Json& summary) {
    Screens(world, summary);
    Brewing(summary);
    PotionBelt(summary);
    SpellBookPages(summary);
    LearnedSpells(summary);
    PlayerPanel(summary);
    TutorialState(summary);
    DungeonMap(summary);
    Shop(summary);
    CameraSpot(summary);
    Review(summary);
    PlayerSettingsState(world, summary);
}

}  // namespace app
