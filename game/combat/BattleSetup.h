// The one way a battle is set up, for the run and for every tool and test: the player takes the loadout and is set
// up, then the room's event is placed as the run places events. It needs the player, never the scene around it.
#pragma once

#include <memory>
#include <vector>

namespace eng {
class GameObject;
}
class PlayerWizard;
class Potion;
struct SpellBook;
struct RuneAttunement;

class BattleSetup {
public:
    // What the player takes into a battle: the spell book (shared, not copied) and up to three belt potions.
    struct Loadout {
        std::shared_ptr<SpellBook> book;
        std::vector<std::shared_ptr<Potion>> potions;
        std::shared_ptr<const RuneAttunement> attunement;  // the player's own runes; none: the shipped ones alone
    };

    // The book, belt and attunement go to the player (the belt emptied first), the player is set up, and `event` (may
    // be null) is placed: an enemy turned to face the player, then made the player's target.
    static void Setup(PlayerWizard& player, const Loadout& loadout, eng::GameObject* event);
};
