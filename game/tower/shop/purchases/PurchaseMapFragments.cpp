/*
 * Adds a fixed number of map fragments to the profile; a missing profile or an amount of zero or
 * less returns false before anything changes.
 */
#include "game/tower/shop/purchases/PurchaseMapFragments.h"

#include "game/progress/PlayerDataManager.h"

bool PurchaseMapFragments::PerformAction() {
    IAPAction::PerformAction();
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile || MapFragmentsToAdd <= 0) return false;
    profile->AddMapFragment(MapFragmentsToAdd);
    return true;
}
