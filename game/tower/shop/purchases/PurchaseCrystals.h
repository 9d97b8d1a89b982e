// A product that adds crystals, with the crystal counter's gain roll.
#pragma once

#include <cstdint>

#include "game/tower/shop/purchases/IAPAction.h"

class PurchaseCrystals : public IAPAction {
public:
    int32_t CrystalsToAdd = 0;

    // False without a profile or with nothing to add.
    bool PerformAction() override;
};
