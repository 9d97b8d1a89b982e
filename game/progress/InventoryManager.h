// The single owner of what the player holds. Working lists and saved lists run in step (entry i of each
// describes the same thing); every change ends with the store step, which writes the whole stored inventory
// into "Inventory" and asks the cloud save service to store it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/InventoryData.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionBelt.h"
#include "game/runtime/Singleton.h"

class InventoryManager : public Singleton<InventoryManager> {
public:
    ::InventoryData InventoryData;
    ::InventorySave InventorySave;
    // Holds records of InventoryData.PotionInventory; kept in "PreparedPotions" by name, so that the choice
    // outlives a restart.
    PotionBelt PreparedPotions;

    // Subscribes UpdateFromCloud to the service's new values and to the start-up's after-load list.
    void Start() override;

    void AddItemToInventory(const std::shared_ptr<InventoryItem>& ItemToAdd);
    void AddItemToInventory(const std::shared_ptr<InventoryItem>& ItemToAdd, int Count);
    // A new potion copied from ItemToAdd (fresh GUID); a level above 0 replaces the source's level.
    std::shared_ptr<Potion> AddItemToInventory(const std::shared_ptr<Potion>& ItemToAdd, int level);
    void RemoveFromInventory(const std::shared_ptr<InventoryItem>& ItemToRemove);
    // Removes this very record, not another potion of the same name or GUID.
    void RemoveFromInventory(const std::shared_ptr<Potion>& ItemToRemove);
    void RemoveFromInventory(const std::shared_ptr<InventoryItem>& ItemToRemove, int Count);
    void AddKnownPotion(const std::string& potion);
    // Takes the belt and stores it at once.
    void SetPreparedPotionBelt(PotionBelt belt);
    // Rebuilds every list from "Inventory". A value that does not read is damage when it is the first the manager
    // reads: the service keeps the save as it was and tells the player, and what still reads of the value is
    // loaded and stored. Later, with lists of its own in play, the manager keeps them and stores them again.
    void UpdateFromCloud(const std::vector<std::string>& stuff);

    // The stored form of InventorySave, as the store step writes it.
    std::string StoredForm() const;
    // The stored form of the belt: the names of its potions still held, in belt order.
    std::string StoredBelt() const;
    // True once a load has taken a stored record: the starting kit of a new game must not replace it.
    bool readStoredRecord() const { return m_ReadStoredRecord; }

private:
    bool m_ReadStoredRecord = false;
    bool holdsOwnState_ = false;  // a load or a store has happened: the lists in play are the player's
    struct ListPair {
        std::vector<std::shared_ptr<InventoryItem>>* working = nullptr;
        std::vector<ItemSave>* saved = nullptr;
    };
    ListPair Route(ItemType type, bool forRemoval);
    void Add(const std::shared_ptr<InventoryItem>& item, int count);
    void Remove(const std::shared_ptr<InventoryItem>& item, int count);
    void Store();
    void StoreBelt();
    void RestoreBelt();
};
