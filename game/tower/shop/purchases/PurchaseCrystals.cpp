/*
 * Credits the crystals first and plays the gain roll second; without a GameUIManager the roll is
 * skipped and the purchase still counts as delivered.
 */
#include "game/tower/shop/purchases/PurchaseCrystals.h"

#include "game/progress/PlayerDataManager.h"
#include "game/ui/GameUIManager.h"

bool PurchaseCrystals::PerformAction() {
    IAPAction::PerformAction();
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile || CrystalsToAdd <= 0) return false;
    profile->AddCrystals(CrystalsToAdd);
    if (GameUIManager* menus = GameUIManager::Instance()) menus->PlayCrystalGain();
    return true;
}
