// The pack window: a bought bundle goes into the inventory entry by entry (each stored at once) and each entry is
// shown as it goes in, so the window never shows what the player does not hold. Closing it changes nothing;
// it keeps its entries until the next bundle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "game/runtime/Singleton.h"

class InventoryItem;
class Potion;
class ScrollList;

class PackOpenerManager : public Singleton<PackOpenerManager> {
public:
    static constexpr const char* kCloseButton = "PackClose";
    // Seconds between one entry's arrival in the window and the next one's.
    static constexpr float kRevealInterval = 0.15f;

    eng::ObjRef m_PackOpenUI;
    eng::ObjRef m_PackItemTemplate;  // a template carrying a PackItem
    eng::ObjRef m_LootParent;
    eng::Ref<ScrollList> m_LootList;

    // False, with nothing added, without an inventory to add to or a window to show them in.
    bool OpenPack(const std::vector<std::shared_ptr<InventoryItem>>& items);
    bool OpenPack(const std::vector<std::shared_ptr<Potion>>& items);
    void CloseWindow();

    // The names of the entries in the window, in order.
    std::vector<std::string> EntryNames() const;

private:
    bool Ready() const;
    void ClearWindow();
    template <class Record>
    void AddEntry(const Record& record, size_t index);
    void Settle();
};
