/*
 * Draws potions through the same template as the item bundle, told by a member pointer which
 * record to take from an entry. Deliverable and the draw must name the same member, or the check
 * would vouch for the wrong record.
 */
#include "game/tower/shop/purchases/PurchasePotionBundle.h"

#include "engine/World.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/tower/shop/purchases/BundleDraw.h"

bool PurchasePotionBundle::Deliverable() const {
    return BundleDeliverable(PossibleItems, ItemCountInBundle, &PotionDataScriptable::potion);
}

bool PurchasePotionBundle::PerformAction() {
    IAPAction::PerformAction();
    eng::World* world = eng::World::CurrentOrNull();
    ShopUIManager* shop = ShopUIManager::Instance();
    if (!Deliverable() || !world || !shop) return false;
    return shop->OpenBundle(DrawBundle(PossibleItems, ItemCountInBundle, &PotionDataScriptable::potion, world->random));
}
