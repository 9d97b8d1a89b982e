// The shared action record a potion names: one record serves every potion naming it and keeps its latest drink.
// Kinds override Drink; false means the potion did not take effect and stays where it was.
#pragma once

#include <functional>
#include <memory>

#include "engine/AudioClip.h"
#include "engine/Ref.h"
#include "game/catalogue/Element.h"

class PlayerWizard;
class Potion;
class UThread;

class PotionAction : public std::enable_shared_from_this<PotionAction> {
public:
    virtual ~PotionAction() = default;

    // The drinker and the potion of the latest drink. A drunk potion leaves the belt and the inventory, so both
    // are read only during the drink itself; a running buff keeps its own copy of what it needs.
    PlayerWizard* consumer = nullptr;
    Potion* potion = nullptr;

    virtual bool Drink(PlayerWizard& player, Potion& potionData);
    // Hands `potion` to its own action: false, with nothing changed, when it has none or the action refuses.
    static bool DrinkPotion(Potion& potion, PlayerWizard& player);
    // The potion's sound on the shared effect source and its visual effect on the drinker.
    virtual void PlayEffects();

protected:
    // What one running buff needs until it ends, whatever later drinks through the same record change.
    struct RunningBuff {
        Element element = Element::Arcane;
        float duration = 0;  // D, in seconds of the task's clock
        eng::ObjRef timer;   // its own HUD timer; its position in the HUD's list shifts as others end
        bool resistance = false;
    };
    // Starts the task "default" that shows the buff's timer and removes the buff when its clock reaches D.
    static void StartBuff(const RunningBuff& buff);
    static void BuffTime(const RunningBuff& buff, UThread& task);
};
