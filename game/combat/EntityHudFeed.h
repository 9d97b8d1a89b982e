// Shows the battle's entities on the HUD: after every hit the enemy bar takes the entity's share of health left,
// and a death puts the enemy bar back in place of the skip control. It lives beside the HUD the scene builds.
#pragma once

#include "engine/Component.h"
#include "game/combat/EntityListener.h"

class EntityHudFeed : public eng::ComponentBase<EntityHudFeed>, public EntityListener {
public:
    void OnEntityDamaged(Entity& entity) override;
    void OnEntityKilled(Entity& entity) override;
};
