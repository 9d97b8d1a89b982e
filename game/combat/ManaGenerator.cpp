#include "game/combat/ManaGenerator.h"

#include <algorithm>

#include "engine/World.h"
#include "game/combat/PlayerWizard.h"

void ManaGenerator::Update() {
    if (!active) return;
    PlayerWizard* player = PlayerWizard::Instance();
    if (!player) return;  // nothing is handed out while no player is there to take it
    const float amount = std::min(generationRate * world().time.deltaTime, manaToGive);
    player->ChangeMagic(amount);
    manaToGive -= amount;
    if (manaToGive <= 0 && destroyWhenEmpty) world().Destroy(this);
}
