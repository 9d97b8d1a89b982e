/*
 * Default for actions without an override: false means no charge.
 */
#include "game/tower/IAPAction.h"

bool IAPAction::PerformAction() { return false; }
