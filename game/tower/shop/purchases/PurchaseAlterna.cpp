/*
 * Adds a fixed amount of alterna to the profile; a missing profile or an amount of zero or less
 * returns false before anything changes.
 */
#include "game/tower/shop/purchases/PurchaseAlterna.h"

#include "game/progress/PlayerDataManager.h"

bool PurchaseAlterna::PerformAction() {
    IAPAction::PerformAction();
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile || AlternaToAdd <= 0) return false;
    profile->AddAltIngredient(AlternaToAdd);
    return true;
}
