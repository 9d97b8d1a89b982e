#include "game/combat/potion_effects/PAMystery.h"

#include "engine/World.h"
#include "game/catalogue/Potion.h"

bool PAMystery::Drink(PlayerWizard& player, Potion& potionData) {
    if (PossibleEffects.empty() || m_Drinking) return false;
    const int index = eng::World::Current().random.Range(0, static_cast<int>(PossibleEffects.size()));
    const std::shared_ptr<PotionDataScriptable> entry = PossibleEffects[static_cast<size_t>(index)].lock();
    if (!entry || !entry->potion) return false;
    // The catalogue potion drinks with its own data; this record only learns of the drink if it took effect.
    m_Drinking = true;
    const bool used = DrinkPotion(*entry->potion, player);
    m_Drinking = false;
    if (!used) return false;
    PotionAction::Drink(player, potionData);
    return true;
}
