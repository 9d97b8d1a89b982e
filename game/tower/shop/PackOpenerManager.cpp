/*
 * Both OpenPack overloads take the same path: check Ready, empty and show the window, add each
 * record to the inventory and then to the window, and finally lay the list out from its top. The
 * Ready check comes before any change, and ClearWindow and AddEntry rely on it when they use the
 * window references unchecked.
 */
#include "game/tower/shop/PackOpenerManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/Potion.h"
#include "game/progress/InventoryManager.h"
#include "game/tower/shop/PackItem.h"
#include "game/ui/PanelGhost.h"
#include "game/ui/ScrollList.h"
#include "game/ui/SlideIn.h"

bool PackOpenerManager::Ready() const {
    return InventoryManager::Instance() && m_PackOpenUI.get() && m_PackItemTemplate.get() && m_LootParent.get();
}

void PackOpenerManager::ClearWindow() {
    for (eng::Transform* child : m_LootParent.get()->transform().children()) world().Destroy(&child->gameObject());
    m_PackOpenUI.get()->SetActive(true);
}

// The record's type picks the PackItem::Setup overload. The index sets how long the entry slides:
// 0.2 seconds for index 0, 0.35 for index 1 and 0.5 for index 2.
template <class Record>
void PackOpenerManager::AddEntry(const Record& record, size_t index) {
    eng::GameObject* entry = world().Instantiate(*m_PackItemTemplate.get(), m_LootParent.get());
    entry->transform().localScale = {1, 1, 1};
    if (PackItem* item = entry->GetComponent<PackItem>()) item->Setup(record);
    // The entries come in one after another, as if drawn from the pack.
    if (SlideIn* slide = entry->GetComponent<SlideIn>())
        slide->duration = 0.2f + kRevealInterval * static_cast<float>(index);
}

void PackOpenerManager::Settle() {
    if (ScrollList* list = m_LootList.get()) {
        list->SetOffset(0);
        list->Layout();
    }
}

bool PackOpenerManager::OpenPack(const std::vector<std::shared_ptr<InventoryItem>>& items) {
    if (!Ready()) return false;
    InventoryManager* inventory = InventoryManager::Instance();
    ClearWindow();
    for (size_t i = 0; i < items.size(); ++i) {
        // A null item is skipped but still uses up its index, so the entry after it arrives one
        // interval later.
        if (!items[i]) continue;
        inventory->AddItemToInventory(items[i]);
        AddEntry(*items[i], i);
    }
    Settle();
    return true;
}

bool PackOpenerManager::OpenPack(const std::vector<std::shared_ptr<Potion>>& items) {
    if (!Ready()) return false;
    InventoryManager* inventory = InventoryManager::Instance();
    ClearWindow();
    // The entry is made from the potion the inventory returns, not from the one passed in, and a
    // potion for which it returns nothing gets no entry.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        // Level 0 keeps the catalogue potion's own level; each is a potion of its own.
        if (auto held = inventory->AddItemToInventory(items[i], 0)) AddEntry(*held, i);
    }
    Settle();
    return true;
}

void PackOpenerManager::CloseWindow() {
    if (eng::GameObject* window = m_PackOpenUI.get()) {
        PanelGhost::Leave(*window);
        window->SetActive(false);
    }
}

std::vector<std::string> PackOpenerManager::EntryNames() const {
    std::vector<std::string> names;
    eng::GameObject* parent = m_LootParent.get();
    if (!parent) return names;
    for (eng::Transform* child : parent->transform().children()) {
        const eng::GameObject& entry = child->gameObject();
        // Entries of an earlier bundle can still be among the children after ClearWindow while
        // they wait to be destroyed, so they are left out of the names.
        if (entry.destroyPending()) continue;
        if (const PackItem* item = entry.GetComponent<PackItem>(); item && item->m_ItemName)
            names.push_back(item->m_ItemName->text);
    }
    return names;
}
