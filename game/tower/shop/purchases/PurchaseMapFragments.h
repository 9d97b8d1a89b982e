// A product that adds map fragments: crystals exchanged for the way to the next dungeon.
#pragma once

#include <cstdint>

#include "game/tower/shop/purchases/IAPAction.h"

class PurchaseMapFragments : public IAPAction {
public:
    int32_t MapFragmentsToAdd = 0;

    // False without a profile or with nothing to add.
    bool PerformAction() override;
};
