// A product that draws ItemCountInBundle items from PossibleItems (each draw independent, so an entry may come
// more than once) with the world's random generator and opens them in the pack window, which adds them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/catalogue/ItemDataScriptable.h"
#include "game/tower/shop/purchases/IAPAction.h"

class PurchaseItemBundle : public IAPAction {
public:
    int32_t ItemCountInBundle = 3;
    std::vector<std::shared_ptr<ItemDataScriptable>> PossibleItems;

    // Whether a purchase can deliver anything: at least one draw from a list of real items.
    bool Deliverable() const;
    // False, with nothing drawn or added, when the bundle is not deliverable or no pack window can open it.
    bool PerformAction() override;
};
