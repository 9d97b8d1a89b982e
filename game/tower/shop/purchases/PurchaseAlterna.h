// A product that adds alterna, the brewing stand-in for a missing ingredient; the profile stores it at once.
#pragma once

#include <cstdint>

#include "game/tower/shop/purchases/IAPAction.h"

class PurchaseAlterna : public IAPAction {
public:
    int32_t AlternaToAdd = 0;

    // False without a profile or with nothing to add.
    bool PerformAction() override;
};
