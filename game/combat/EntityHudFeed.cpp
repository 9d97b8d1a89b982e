#include "game/combat/EntityHudFeed.h"

#include "game/combat/Entity.h"
#include "game/ui/hud/HUD.h"

void EntityHudFeed::OnEntityDamaged(Entity& entity) {
    // A bad maxHealth of 0 would hand the bar a NaN; the bar then reads empty.
    if (HUD* hud = HUD::Instance())
        hud->UpdateEnemyHealth(entity.maxHealth > 0 ? entity.health / entity.maxHealth : 0.0f);
}

void EntityHudFeed::OnEntityKilled(Entity&) {
    if (HUD* hud = HUD::Instance()) hud->SetRoomSkippable(false);
}
