/*
 * Copies a loadout onto the player, runs the player's own setup with it in place, and only then
 * hands over the room's event.
 */
#include "game/combat/BattleSetup.h"

#include "engine/GameObject.h"
#include "game/catalogue/SpellBook.h"
#include "game/combat/Enemy.h"
#include "game/combat/PlayerWizard.h"

void BattleSetup::Setup(PlayerWizard& player, const Loadout& loadout, eng::GameObject* event) {
    player.spellBook = loadout.book ? loadout.book : std::make_shared<SpellBook>();
    player.trace.attunement = loadout.attunement;
    player.potionBelt = {};
    // Stops at the shorter of the two: surplus potions are left out, and missing ones leave their
    // slots empty.
    for (size_t slot = 0; slot < loadout.potions.size() && slot < player.potionBelt.size(); ++slot)
        player.potionBelt[slot] = loadout.potions[slot];
    player.SetupPlayer();
    if (!event) return;
    if (event->GetComponent<Enemy>())
        event->transform().localRotation =
            eng::Quat::AngleAxis(180, eng::Vec3::Up()) * event->transform().localRotation;
    player.SetEvent(event);
}
