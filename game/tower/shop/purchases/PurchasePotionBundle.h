// A product that draws ItemCountInBundle potions from PossibleItems (each draw independent, so an entry may come
// more than once) with the world's random generator and opens them in the pack window, which adds each one as a
// potion of its own: potions never stack.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/catalogue/PotionDataScriptable.h"
#include "game/tower/shop/purchases/IAPAction.h"

class PurchasePotionBundle : public IAPAction {
public:
    int32_t ItemCountInBundle = 3;
    std::vector<std::shared_ptr<PotionDataScriptable>> PossibleItems;

    // Whether a purchase can deliver anything: at least one draw from a list of real potions.
    bool Deliverable() const;
    // False, with nothing drawn or added, when the bundle is not deliverable or no pack window can open it.
    bool PerformAction() override;
};
