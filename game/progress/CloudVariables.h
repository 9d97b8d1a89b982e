// The game's 23 cloud variables: the design's 22, which hold all progress, and the player's sound setting beside
// them; key, type, default and conflict rule, with one read and one write accessor each. The table is declared on
// the cloud save service the first time it is used with that service. A write only changes the value; it reaches
// lasting storage when someone calls Save.
// Progress that two devices can both add to (the inventory, the spells, endless unlocks, map fragments, alterna,
// stages) is joined when they meet (RecordMerge), not replaced by the later write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/CloudRecords.h"

namespace svc {
class CloudSaveService;
}

class CloudVariables {
public:
    // Every variable of the game, in table order.
    static const std::vector<svc::CloudVariableDecl>& Table();
    // The current service with the table declared on it, or null (reads then give defaults, writes are dropped).
    static svc::CloudSaveService* Service();
    static void Save();
    // Whether the save holds anything a game leaves behind: a stored value of any variable but
    // "GameInitialized" and the settings ("AudioMuted"), where the texts that mean "no record yet" count as nothing. A
    // new game may begin only when it holds none.
    static bool HoldsProgress();
    // The texts of `key` that mean that no record has been stored in it yet.
    static bool IsNoRecordText(const std::string& key, const std::string& value);

    static std::string PlayerName();
    static void SetPlayerName(const std::string& value);
    static int32_t GameCurrency();
    static void SetGameCurrency(int32_t value);
    static int32_t CrystalCurrency();
    static void SetCrystalCurrency(int32_t value);
    static int32_t AreasUnlocked();
    static void SetAreasUnlocked(int32_t value);
    static std::string Inventory();
    static void SetInventory(const std::string& value);
    static int32_t Stamina();
    static void SetStamina(int32_t value);
    static int32_t MaxStamina();
    static void SetMaxStamina(int32_t value);
    static int32_t MapFragment();
    static void SetMapFragment(int32_t value);
    static int32_t UnlockedStages();
    static void SetUnlockedStages(int32_t value);
    static std::string PreparedSpellBook();
    static void SetPreparedSpellBook(const std::string& value);
    static std::string UnlockedSpells();
    static void SetUnlockedSpells(const std::string& value);
    static bool GameInitialized();
    static void SetGameInitialized(bool value);
    static int32_t AlternaCount();
    static void SetAlternaCount(int32_t value);
    static bool BrewingInitialized();
    static void SetBrewingInitialized(bool value);
    static bool SpellBookInitialized();
    static void SetSpellBookInitialized(bool value);
    static bool ShopInitialized();
    static void SetShopInitialized(bool value);
    static bool MapInitialized();
    static void SetMapInitialized(bool value);
    static bool BattleInitialized();
    static void SetBattleInitialized(bool value);
    static std::string DungeonsUnlocked();
    static void SetDungeonsUnlocked(const std::string& value);
    static bool SpellCraftingInitialized();
    static void SetSpellCraftingInitialized(bool value);
    static bool ReviewAsked();
    static void SetReviewAsked(bool value);
    static float AdTimer();
    static void SetAdTimer(float value);
    static bool AudioMuted();
    static void SetAudioMuted(bool value);
    static std::string PreparedPotions();
    static void SetPreparedPotions(const std::string& value);
    static std::string RuneAttunement();
    static void SetRuneAttunement(const std::string& value);
};
