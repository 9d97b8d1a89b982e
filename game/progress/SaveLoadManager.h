// The developer's store beside the cloud variables. Two request flags, set through the scene's data, make it
// write or read the file "/gamesave.save" in the data folder (local mode) or write a few cloud variables and
// reload the inventory and spells from the cloud (cloud mode). The game's progress never depends on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "game/catalogue/InventoryData.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/progress/Save.h"
#include "game/runtime/Singleton.h"

using LoadDelegate = eng::Delegate<void()>;

class SaveLoadManager : public Singleton<SaveLoadManager> {
public:
    static constexpr const char* kFileName = "/gamesave.save";

    std::string PlayerName = "Player";
    int32_t PlayerLevel = 1;
    int32_t AreasUnlocked = 1;
    int32_t GameCurrency = 1;
    int32_t CrystalCurrency = 1;
    ItemListScriptable ItemList;
    ::InventoryData InventorySave;  // the manager's own working lists, written to the cloud in cloud mode
    bool Save = false;
    bool Load = false;
    bool LocalSave = true;
    std::vector<LoadDelegate> OnLoadDelegate;
    // The player's data folder; empty: the cloud save service's.
    std::string persistentDataPath;

    void Update() override;

    void SaveGame();
    void LoadGame();
    ::Save CreateSaveGame() const;
    void AddItem();
    void ClearItem();

    std::string SaveFilePath() const;
    // The manager's own lists in the stored form the inventory reads back ("Inventory").
    static ::InventorySave ToStoredInventory(const ::InventoryData& data);
};
