// One offer of the shop: its pictures, title, the count text shown on its tile, its price in crystals and the
// action that delivers it. Made from the catalogue's product entry; never changed while the game runs.
#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "game/tower/shop/purchases/IAPAction.h"

class ContentDatabase;
struct ProductDefinition;

class ProductData {
public:
    std::string ProductID;
    const eng::Sprite* StorePicture = nullptr;
    const eng::Sprite* SecondaryStorePicture = nullptr;
    std::string StoreTitle;
    float CrystalBuyPrice = 0;
    std::string ProductCount;
    std::shared_ptr<IAPAction> ProductAction;

    // The crystals a purchase takes: the price cut toward zero.
    int Charge() const;

    // The product of `definition`, or null (with one warning naming it) when it could not be delivered or
    // priced: an unknown action, a bundle with no draw or nothing real to draw from, a price below zero.
    static std::shared_ptr<ProductData> Make(const ProductDefinition& definition, const ContentDatabase& content);
};
