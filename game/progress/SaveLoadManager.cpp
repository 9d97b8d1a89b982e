/*
 * Saves and loads on request, with LocalSave choosing between a file and the cloud variables. The
 * file route writes a snapshot of what the inventory and spell managers hold, while the cloud
 * route writes this manager's own numbers and lists. Loading differs too: from a file, name and
 * level are taken over and the listeners called; in cloud mode the two managers are asked to
 * update themselves.
 */
#include "game/progress/SaveLoadManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/StoredForms.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/SaveFileFormat.h"
#include "game/progress/SpellManager.h"
#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "services/LocalFiles.h"

void SaveLoadManager::Update() {
    // Saving comes first, so with both flags set the load follows the save in the same frame. The
    // flag is cleared even if writing failed, so a request is not retried.
    if (Save) {
        SaveGame();
        Save = false;
    }
    if (Load) {
        LoadGame();
        Load = false;
    }
}

std::string SaveLoadManager::SaveFilePath() const {
    std::string folder = persistentDataPath;
    // An explicit path wins over the service's folder. An empty result means there is no folder,
    // and both callers test for it.
    if (folder.empty())
        if (svc::CloudSaveService* service = svc::CloudSaveService::Current()) folder = service->dataDir();
    return folder.empty() ? std::string() : svc::DataFilePath(folder, kFileName);
}

::Save SaveLoadManager::CreateSaveGame() const {
    ::Save save;
    save.PlayerName = PlayerName;
    save.PlayerLevel = PlayerLevel;
    if (InventoryManager* inventory = InventoryManager::Instance()) save.inventorySave = inventory->InventoryData;
    if (SpellManager* spells = SpellManager::Instance()) save.spellSave = spells->spellInventory;
    return save;
}

::InventorySave SaveLoadManager::ToStoredInventory(const ::InventoryData& data) {
    // Working lists hold one record per unit here, so equal names are counted into one entry.
    auto count = [](const std::vector<std::shared_ptr<InventoryItem>>& items) {
        std::vector<ItemSave> out;
        for (const auto& item : items) {
            if (!item) continue;
            // Entries keep the order of first appearance: A, B, A becomes A with 2 and B with 1.
            auto it = std::find_if(out.begin(), out.end(), [&](const ItemSave& s) { return s.ID == item->ItemName; });
            if (it != out.end())
                ++it->count;
            else
                out.push_back({item->ItemName, 1});
        }
        return out;
    };
    ::InventorySave stored;
    stored.IngredientInventory = count(data.IngredientInventory);
    // Potions are not counted together, because each carries its own GUID, level and
    // effectiveness.
    for (const auto& p : data.PotionInventory)
        if (p) stored.PotionInventory.push_back({p->GUID, p->name, p->level, p->effectiveness});
    stored.SpellShardInventory = count(data.SpellShardInventory);
    stored.FamiliarInventory = count(data.FamiliarInventory);
    stored.KnownPotions = data.KnownPotions;
    return stored;
}

void SaveLoadManager::SaveGame() {
    ::Save record = CreateSaveGame();
    if (LocalSave) {
        const std::string path = SaveFilePath();
        // This text is logged when the path is empty, as the write is then skipped.
        std::string error = "no data folder";
        if (path.empty() || !svc::WriteFileAtomically(path, savefile::Encode(record), &error))
            eng::LogWarning("save file: not written (" + error + ")");
        return;
    }
    CloudVariables::SetPlayerName(PlayerName);
    CloudVariables::SetAreasUnlocked(AreasUnlocked);
    CloudVariables::SetGameCurrency(GameCurrency);
    CloudVariables::SetCrystalCurrency(CrystalCurrency);
    CloudVariables::SetInventory(EncodeInventorySave(ToStoredInventory(InventorySave)));
    // Comes after the setters so that the save covers all the values set above.
    CloudVariables::Save();
}

void SaveLoadManager::LoadGame() {
    if (!LocalSave) {
        if (InventoryManager* inventory = InventoryManager::Instance()) inventory->UpdateFromCloud({});
        if (SpellManager* spells = SpellManager::Instance()) spells->UpdateFromCloud({});
        return;
    }
    const std::string path = SaveFilePath();
    if (path.empty() || !svc::FileExists(path)) {
        eng::LogWarning("No Game Saved");
        return;
    }
    std::string error;
    std::optional<std::string> bytes = svc::ReadWholeFile(path, &error);
    // Stays empty whether reading or decoding fails, so the name and level change only after the
    // whole file was accepted.
    std::optional<::Save> record;
    if (bytes) record = savefile::Decode(*bytes, DataManager::Instance(), &error);
    if (!record) {
        eng::LogWarning("save file: " + path + " not loaded (" + error + ")");
        return;
    }
    PlayerName = record->PlayerName;
    PlayerLevel = record->PlayerLevel;
    // Iterates over a copy, so a listener may add or remove listeners while it runs.
    std::vector<LoadDelegate> listeners = OnLoadDelegate;
    for (const LoadDelegate& listener : listeners) listener();
}

void SaveLoadManager::AddItem() {
    if (ItemList.Items.empty()) {
        eng::LogWarning("save file: the item list is empty; nothing to give");
        return;
    }
    // The list size is the upper bound, so the index relies on Range excluding it.
    int i = world().random.Range(0, static_cast<int>(ItemList.Items.size()));
    const auto& entry = ItemList.Items[static_cast<size_t>(i)];
    InventoryManager* inventory = InventoryManager::Instance();
    if (!entry || !entry->Item || !inventory) return;
    // A copy, so the inventory does not hold the list's own item.
    inventory->AddItemToInventory(std::make_shared<InventoryItem>(*entry->Item));
}

// Clears this manager's own ingredients only; what AddItem gave went to the inventory manager and
// stays there.
void SaveLoadManager::ClearItem() { InventorySave.IngredientInventory.clear(); }
