/*
 * Draws the bundle and hands it to the shop, whose answer becomes the purchase's result. The
 * checks come before the draw, so a bundle that fails them takes no numbers from the world's
 * random generator.
 */
#include "game/tower/shop/purchases/PurchaseItemBundle.h"

#include "engine/World.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/tower/shop/purchases/BundleDraw.h"

bool PurchaseItemBundle::Deliverable() const {
    return BundleDeliverable(PossibleItems, ItemCountInBundle, &ItemDataScriptable::Item);
}

bool PurchaseItemBundle::PerformAction() {
    IAPAction::PerformAction();
    eng::World* world = eng::World::CurrentOrNull();
    ShopUIManager* shop = ShopUIManager::Instance();
    if (!Deliverable() || !world || !shop) return false;
    return shop->OpenBundle(DrawBundle(PossibleItems, ItemCountInBundle, &ItemDataScriptable::Item, world->random));
}
