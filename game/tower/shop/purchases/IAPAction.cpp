/*
 * The default delivery reports failure, so a product without an override costs nothing.
 */
#include "game/tower/shop/purchases/IAPAction.h"

bool IAPAction::PerformAction() { return false; }
