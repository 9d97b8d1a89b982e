/*
 * Turns a bought bundle into random items and hands them to the shop screen to open. Nothing is
 * drawn unless the bundle can be delivered and both the world and the shop exist.
 */
#include "game/tower/PurchaseItemBundle.h"

#include <algorithm>

#include "engine/World.h"
#include "game/tower/ShopUIManager.h"

bool PurchaseItemBundle::Deliverable() const {
    return ItemCountInBundle > 0 && !PossibleItems.empty() &&
           std::all_of(PossibleItems.begin(), PossibleItems.end(), [](const auto& e) { return e && e->Item; });
}

bool PurchaseItemBundle::PerformAction() {
    IAPAction::PerformAction();
    eng::World* world = eng::World::CurrentOrNull();
    ShopUIManager* shop = ShopUIManager::Instance();
    if (!Deliverable() || !world || !shop) return false;
    std::vector<std::shared_ptr<InventoryItem>> items;
    items.reserve(static_cast<size_t>(ItemCountInBundle));
    const int count = static_cast<int>(PossibleItems.size());
    // Draws are independent, so an item can repeat; the clamp keeps each index inside the list, 0
    // to 2 for three items.
    for (int32_t i = 0; i < ItemCountInBundle; ++i)
        items.push_back(
            PossibleItems[static_cast<size_t>(std::clamp(world->random.Range(0, count), 0, count - 1))]->Item);
    return shop->OpenBundle(items);
}
