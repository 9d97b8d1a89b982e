#include "game/progress/InventoryManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Saturating.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/StoredForms.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/StartupLoader.h"
#include "services/CloudSaveService.h"

namespace {

using ItemList = std::vector<std::shared_ptr<InventoryItem>>;

// Rebuilds one working list from its saved list with the catalogue's own records. An entry the catalogue
// no longer has is dropped from the saved list too, so that position i keeps meaning the same item in both.
ItemList RestoreItems(std::vector<ItemSave>& saved, const DataManager& catalogue, const char* listName) {
    ItemList working;
    std::vector<ItemSave> kept;
    for (ItemSave& entry : saved) {
        // Looked up by ID, which is the ItemName that Add wrote. Saved entries A, X, B with X
        // unknown give working A, B and kept A, B, so index 1 means B in both.
        std::shared_ptr<InventoryItem> item = catalogue.GetItem(entry.ID);
        if (!item) {
            eng::LogWarning(std::string("inventory: \"") + entry.ID + "\" in " + listName +
                            " is not in the catalogue; dropped");
            continue;
        }
        working.push_back(std::move(item));
        kept.push_back(std::move(entry));
    }
    saved = std::move(kept);
    return working;
}

}  // namespace

void InventoryManager::Start() {
    auto load = RunAfterDelegate::Bind<&InventoryManager::UpdateFromCloud>(this);
    // Either source may be absent, and the load then hangs on the other alone. With both present
    // UpdateFromCloud can run more than once, which is fine because it replaces the lists instead
    // of adding to them.
    if (svc::CloudSaveService* service = CloudVariables::Service()) service->AddNewValuesHandler(load);
    if (StartupLoader* loader = StartupLoader::Instance()) loader->RunAfter.push_back(load);
    // Dungeons offer the next recipe the player has not learned; they read the learned list from here.
    DungeonSet::KnownPotionsSource = []() -> const std::vector<std::string>* {
        // The manager is looked up on every call instead of being captured, so a reader gets null
        // when there is none. The pointer leads to the live list, so recipes learned later show up
        // without registering again.
        InventoryManager* inventory = InventoryManager::Instance();
        return inventory ? &inventory->InventorySave.KnownPotions : nullptr;
    };
}

// Picks the working and saved list that belong together for an item type. Both pointers are set or
// both are null, so testing one is enough. forRemoval matters only for Potion.
InventoryManager::ListPair InventoryManager::Route(ItemType type, bool forRemoval) {
    switch (type) {
        case ItemType::SpellShard:
        case ItemType::BossShard:
            return {&InventoryData.SpellShardInventory, &InventorySave.SpellShardInventory};
        case ItemType::Ingredient:
        case ItemType::FillerIngredient:
            return {&InventoryData.IngredientInventory, &InventorySave.IngredientInventory};
        case ItemType::Familiar:
            return {&InventoryData.FamiliarInventory, &InventorySave.FamiliarInventory};
        case ItemType::Potion:
            // Potions are Potion records; an item of that kind is only ever looked for among the ingredients.
            if (forRemoval) return {&InventoryData.IngredientInventory, &InventorySave.IngredientInventory};
            // Null lists make Add skip its change, so an item of type Potion is not put among the
            // counted items.
            return {};
    }
    return {};
}

void InventoryManager::Add(const std::shared_ptr<InventoryItem>& item, int count) {
    if (!item) {
        eng::LogWarning("inventory: asked to add no item");
        return Store();
    }
    // A held item always counts 1 or more; adding nothing must not leave an empty entry behind.
    if (count <= 0) {
        eng::LogWarning("inventory: asked to add " + std::to_string(count) + " of \"" + item->ItemName + "\"; ignored");
        return Store();
    }
    ListPair lists = Route(item->ItemType, false);
    if (lists.working) {
        auto it = std::find_if(lists.working->begin(), lists.working->end(),
                               [&](const auto& held) { return held->ItemName == item->ItemName; });
        if (it != lists.working->end()) {
            int32_t& held = (*lists.saved)[static_cast<size_t>(it - lists.working->begin())].count;
            held = eng::SaturatingAdd(held, count);
        } else {
            lists.working->push_back(item);
            lists.saved->push_back({item->ItemName, count});
        }
    }
    Store();
}

void InventoryManager::Remove(const std::shared_ptr<InventoryItem>& item, int count) {
    if (!item) {
        eng::LogWarning("inventory: asked to remove no item");
        return Store();
    }
    if (count <= 0) {
        eng::LogWarning("inventory: asked to remove " + std::to_string(count) + " of \"" + item->ItemName +
                        "\"; ignored");
        return Store();
    }
    ListPair lists = Route(item->ItemType, true);
    auto it = std::find_if(lists.working->begin(), lists.working->end(),
                           [&](const auto& held) { return held->ItemName == item->ItemName; });
    if (it != lists.working->end()) {
        auto i = it - lists.working->begin();
        ItemSave& saved = (*lists.saved)[static_cast<size_t>(i)];
        saved.count = eng::SaturatingSub(saved.count, count);
        if (saved.count <= 0) {
            lists.working->erase(it);
            lists.saved->erase(lists.saved->begin() + i);
        }
    }
    Store();
}

void InventoryManager::AddItemToInventory(const std::shared_ptr<InventoryItem>& ItemToAdd) { Add(ItemToAdd, 1); }

void InventoryManager::AddItemToInventory(const std::shared_ptr<InventoryItem>& ItemToAdd, int Count) {
    Add(ItemToAdd, Count);
}

std::shared_ptr<Potion> InventoryManager::AddItemToInventory(const std::shared_ptr<Potion>& ItemToAdd, int level) {
    if (!ItemToAdd) {
        eng::LogWarning("inventory: asked to add no potion");
        Store();
        return nullptr;
    }
    // Copied so that the level set below stays off the caller's record, which may be shared with
    // the catalogue or the starting kit. Potions do not stack: adding the same one twice gives two
    // entries.
    auto potion = std::make_shared<Potion>(*ItemToAdd);
    // A level of 0 or less keeps the source's own level; the starting kit passes 0 for this
    // reason.
    if (level > 0) potion->level = level;
    InventoryData.PotionInventory.push_back(potion);
    InventorySave.PotionInventory.push_back({potion->GUID, potion->name, potion->level, potion->effectiveness});
    Store();
    // The caller gets the very record held in the list, which is what the potion overload of
    // RemoveFromInventory needs to find it again.
    return potion;
}

void InventoryManager::RemoveFromInventory(const std::shared_ptr<InventoryItem>& ItemToRemove) {
    Remove(ItemToRemove, 1);
}

void InventoryManager::RemoveFromInventory(const std::shared_ptr<InventoryItem>& ItemToRemove, int Count) {
    Remove(ItemToRemove, Count);
}

void InventoryManager::RemoveFromInventory(const std::shared_ptr<Potion>& ItemToRemove) {
    auto& held = InventoryData.PotionInventory;
    // Compares pointers, not contents. A load builds new potion records, so a pointer taken before
    // it no longer matches and nothing is removed.
    auto it = std::find(held.begin(), held.end(), ItemToRemove);
    if (ItemToRemove && it != held.end()) {
        auto i = it - held.begin();
        held.erase(it);
        InventorySave.PotionInventory.erase(InventorySave.PotionInventory.begin() + i);
    }
    Store();
}

void InventoryManager::AddKnownPotion(const std::string& potion) {
    auto& known = InventorySave.KnownPotions;
    // Learning a recipe twice leaves one entry. The saved list is the one that is checked and
    // extended; the working record is then overwritten with it.
    if (std::find(known.begin(), known.end(), potion) == known.end()) known.push_back(potion);
    // Readers may look at either record; both hold the one list of learned recipes.
    InventoryData.KnownPotions = known;
    Store();
}

void InventoryManager::SetPreparedPotionBelt(PotionBelt belt) {
    PreparedPotions = std::move(belt);
    StoreBelt();
    CloudVariables::Save();
}

void InventoryManager::UpdateFromCloud(const std::vector<std::string>& /*stuff*/) {
    const std::string stored = CloudVariables::Inventory();
    if (stored.empty() || stored == "0" || stored == ":[]}") return;
    DataManager* catalogue = DataManager::Instance();
    if (!catalogue) {
        // Without the catalogue every entry would look unknown and be dropped at the next store.
        eng::LogError("inventory: no catalogue to restore \"Inventory\" with; kept the current inventory");
        return;
    }
    std::string error;
    std::optional<::InventorySave> save = DecodeInventorySave(stored, &error);
    const bool salvaged = !save;
    if (!save) {
        if (holdsOwnState_) {
            // The lists in play are whole: a value from elsewhere that does not read must not stay in the save.
            eng::LogWarning("inventory: stored \"Inventory\" does not read (" + error +
                            "); kept the current inventory and stored it again");
            return Store();
        }
        // The player's own save is damaged: what still reads is kept, and the save as it was is copied aside
        // before the salvage is written over it.
        Salvaged<::InventorySave> salvage = SalvageInventorySave(stored);
        if (svc::CloudSaveService* service = CloudVariables::Service())
            service->KeepDamagedCopy("the saved inventory does not read (" + error + "); " +
                                     (salvage.kept ? std::to_string(salvage.kept) + " of its entries are kept"
                                                   : "none of its entries could be kept"));
        save = std::move(salvage.record);
    }
    ::InventoryData data;
    data.IngredientInventory = RestoreItems(save->IngredientInventory, *catalogue, "IngredientInventory");
    data.FamiliarInventory = RestoreItems(save->FamiliarInventory, *catalogue, "FamiliarInventory");
    data.SpellShardInventory = RestoreItems(save->SpellShardInventory, *catalogue, "SpellShardInventory");
    std::vector<PotionSave> keptPotions;
    for (const PotionSave& entry : save->PotionInventory) {
        std::shared_ptr<Potion> source = catalogue->GetPotion(entry.ID);
        if (!source) {
            eng::LogWarning("inventory: potion \"" + entry.ID + "\" is not in the catalogue; dropped");
            continue;
        }
        auto potion = std::make_shared<Potion>(*source);
        potion->GUID = entry.GUID;
        potion->effectiveness = entry.effectiveness;
        potion->level = entry.level;
        data.PotionInventory.push_back(std::move(potion));
        keptPotions.push_back(entry);
    }
    save->PotionInventory = std::move(keptPotions);
    data.KnownPotions = save->KnownPotions;
    InventorySave = std::move(*save);
    InventoryData = std::move(data);
    m_ReadStoredRecord = true;
    holdsOwnState_ = true;
    RestoreBelt();
    if (salvaged) Store();
}

std::string InventoryManager::StoredForm() const { return EncodeInventorySave(InventorySave); }

void InventoryManager::Store() {
    holdsOwnState_ = true;
    CloudVariables::SetInventory(StoredForm());
    // A potion drunk or sold leaves the stored belt with it.
    StoreBelt();
    CloudVariables::Save();
}

std::string InventoryManager::StoredBelt() const {
    const auto& held = InventoryData.PotionInventory;
    std::vector<std::string> names;
    for (const auto& potion : PreparedPotions.potions)
        if (potion && std::find(held.begin(), held.end(), potion) != held.end()) names.push_back(potion->name);
    return EncodePotionNames(names);
}

void InventoryManager::StoreBelt() {
    // An unchanged belt is not written again, so that it never counts as the later write of a join.
    const std::string stored = StoredBelt();
    if (stored != CloudVariables::PreparedPotions()) CloudVariables::SetPreparedPotions(stored);
}

// Each name takes the first held potion of that name not already on the belt; names no longer held are passed
// over, as a potion drunk or sold on another device is.
void InventoryManager::RestoreBelt() {
    std::string error;
    std::optional<std::vector<std::string>> names = DecodePotionNames(CloudVariables::PreparedPotions(), &error);
    if (!names) {
        eng::LogWarning("inventory: stored \"PreparedPotions\" does not read (" + error + "); the belt starts empty");
        PreparedPotions = {};
        return;
    }
    PotionBelt belt;
    for (const std::string& name : *names) {
        if (belt.potions.size() >= static_cast<size_t>(PotionBelt::potionLimit)) break;
        for (const auto& potion : InventoryData.PotionInventory) {
            if (!potion || potion->name != name) continue;
            if (std::find(belt.potions.begin(), belt.potions.end(), potion) != belt.potions.end()) continue;
            belt.potions.push_back(potion);
            break;
        }
    }
    PreparedPotions = std::move(belt);
}
