/*
 * Remaps a copied timer's two image references through the instantiate map, skipping empty ones.
 */
#include "game/ui/hud/PotionTimer.h"

void PotionTimer::OnInstantiated(const eng::InstantiateMap& map) {
    if (eng::Image* icon = PotionIcon.get()) PotionIcon = map.MapAs(icon);
    if (eng::Image* fill = TimerImage.get()) TimerImage = map.MapAs(fill);
}
