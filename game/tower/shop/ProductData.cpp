/*
 * Turns catalogue definitions into shop offers and leaves out those that cannot be delivered or
 * priced. Make builds the action first, then checks the price, and fills a ProductData only when
 * both hold. A product it returns therefore has an action and a finite price of zero or more,
 * which Charge turns into whole crystals.
 */
#include "game/tower/shop/ProductData.h"

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/tower/shop/purchases/PurchaseAlterna.h"
#include "game/tower/shop/purchases/PurchaseCrystals.h"
#include "game/tower/shop/purchases/PurchaseItemBundle.h"
#include "game/tower/shop/purchases/PurchaseMapFragments.h"
#include "game/tower/shop/purchases/PurchasePotionBundle.h"

namespace {

// The action of a product entry, or null when it would deliver nothing.
std::shared_ptr<IAPAction> MakeAction(const ProductActionDefinition& d, const ContentDatabase& content) {
    // The kind and a positive amount must both fit; a matching kind with an amount of 0 falls
    // through the remaining checks to the null at the end.
    if (d.kind == "PurchaseAlterna" && d.AlternaToAdd > 0) {
        auto a = std::make_shared<PurchaseAlterna>();
        a->AlternaToAdd = d.AlternaToAdd;
        return a;
    }
    if (d.kind == "PurchaseCrystals" && d.CrystalsToAdd > 0) {
        auto a = std::make_shared<PurchaseCrystals>();
        a->CrystalsToAdd = d.CrystalsToAdd;
        return a;
    }
    if (d.kind == "PurchaseMapFragments" && d.MapFragmentsToAdd > 0) {
        auto a = std::make_shared<PurchaseMapFragments>();
        a->MapFragmentsToAdd = d.MapFragmentsToAdd;
        return a;
    }
    if (d.kind == "PurchaseItemBundle") {
        auto a = std::make_shared<PurchaseItemBundle>();
        a->ItemCountInBundle = d.ItemCountInBundle;
        for (const std::string& name : d.PossibleItems)
            if (auto entry = content.Item(name)) a->PossibleItems.push_back(entry);
        // Names the content does not know were not added, so equal sizes mean that every name was
        // found. A bundle that lists five items of which four are known is refused whole.
        if (a->PossibleItems.size() == d.PossibleItems.size() && a->Deliverable()) return a;
    }
    if (d.kind == "PurchasePotionBundle") {
        auto a = std::make_shared<PurchasePotionBundle>();
        a->ItemCountInBundle = d.ItemCountInBundle;
        for (const std::string& name : d.PossibleItems)
            if (auto entry = content.PotionEntry(name)) a->PossibleItems.push_back(entry);
        if (a->PossibleItems.size() == d.PossibleItems.size() && a->Deliverable()) return a;
    }
    return nullptr;
}

}  // namespace

int ProductData::Charge() const {
    // Prices beyond what a count of crystals can hold are never affordable anyway.
    if (!(CrystalBuyPrice >= 0)) return 0;
    // As a float the largest int rounds up to 2147483648, so this comparison catches each price
    // that would overflow the cast below. NaN has already left through the negated test above.
    if (CrystalBuyPrice >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(CrystalBuyPrice));
}

std::shared_ptr<ProductData> ProductData::Make(const ProductDefinition& definition, const ContentDatabase& content) {
    std::shared_ptr<IAPAction> action = MakeAction(definition.ProductAction, content);
    // The finite check is needed for infinity, which would pass the comparison with zero.
    const bool priced = std::isfinite(definition.CrystalBuyPrice) && definition.CrystalBuyPrice >= 0;
    if (!action || !priced) {
        // When the action and the price are both unusable, the warning names the price.
        eng::LogWarning("shop: product \"" + definition.ProductID + "\" is left out: " +
                        (priced ? "its action delivers nothing" : "its price is not a count of crystals"));
        return nullptr;
    }
    auto p = std::make_shared<ProductData>();
    p->ProductID = definition.ProductID;
    // An empty name means no picture and skips the lookup; ProductButton then leaves the tile's
    // own picture in place.
    p->StorePicture = definition.StorePicture.empty() ? nullptr : content.Picture(definition.StorePicture);
    p->SecondaryStorePicture =
        definition.SecondaryStorePicture.empty() ? nullptr : content.Picture(definition.SecondaryStorePicture);
    p->StoreTitle = definition.StoreTitle;
    p->CrystalBuyPrice = definition.CrystalBuyPrice;
    p->ProductCount = definition.ProductCount;
    p->ProductAction = std::move(action);
    return p;
}
