/*
 * At scene start, points the player's belt slots at the potions held by the configured entries, or
 * only warns when no player exists.
 */
#include "tests/game/combat/TestPotionInjector.h"

#include "engine/Log.h"
#include "game/combat/PlayerWizard.h"

void TestPotionInjector::Start() {
    PlayerWizard* player = PlayerWizard::Instance();
    if (!player) {
        eng::LogWarning("TestPotionInjector: no player wizard in the scene; the belt stays as it is");
        return;
    }
    for (size_t i = 0; i < startingPotions.size(); ++i)
        player->potionBelt[i] = startingPotions[i] ? startingPotions[i]->potion : nullptr;
}
