/*
 * Creates the action objects that spells and potions carry, choosing the class by the kind named
 * in a content definition. Each maker searches its own table of kinds and, when none matches, logs
 * a warning and returns null. Bind first looks for an entry that names an action but has no object
 * yet, and only then hands both makers to the content database. The spells and potions must
 * therefore be loaded before Bind is called.
 */
#include "game/combat/ActionRegistry.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "game/catalogue/ContentDatabase.h"
#include "game/combat/PADamageBuff.h"
#include "game/combat/PADamageResist.h"
#include "game/combat/PAHealthGain.h"
#include "game/combat/PALuck.h"
#include "game/combat/PAMagicGain.h"
#include "game/combat/PAMagicRegen.h"
#include "game/combat/PAMystery.h"
#include "game/combat/PARevive.h"
#include "game/combat/SADirectDamage.h"
#include "game/combat/SADoT.h"
#include "game/combat/SAShield.h"

namespace {

// Pairs a kind's name with a function making a new T, held as its base so that different classes
// fit in one table.
template <class T, class Base>
std::pair<const char*, std::function<std::shared_ptr<Base>()>> Kind(const char* name) {
    return {name, [] { return std::make_shared<T>(); }};
}

}  // namespace

std::shared_ptr<SpellAction> ActionRegistry::MakeSpellAction(const ActionDefinition& definition) {
    // Built once, on the first call. A new spell action needs a row here, or its definitions end
    // in the warning below.
    static const std::pair<const char*, std::function<std::shared_ptr<SpellAction>()>> kKinds[] = {
        Kind<SADirectDamage, SpellAction>("SADirectDamage"),
        Kind<SADoT, SpellAction>("SADoT"),
        Kind<SAShield, SpellAction>("SAShield"),
    };
    for (const auto& [name, make] : kKinds)
        if (definition.kind == name) return make();
    eng::LogWarning("spell action \"" + definition.name + "\": no action of kind \"" + definition.kind + "\"");
    return nullptr;
}

std::shared_ptr<PotionAction> ActionRegistry::MakePotionAction(const ActionDefinition& definition,
                                                               const ContentDatabase& content) {
    static const std::pair<const char*, std::function<std::shared_ptr<PotionAction>()>> kKinds[] = {
        Kind<PADamageBuff, PotionAction>("PADamageBuff"), Kind<PADamageResist, PotionAction>("PADamageResist"),
        Kind<PAHealthGain, PotionAction>("PAHealthGain"), Kind<PAMagicGain, PotionAction>("PAMagicGain"),
        Kind<PARevive, PotionAction>("PARevive"),         Kind<PALuck, PotionAction>("PALuck"),
        Kind<PAMagicRegen, PotionAction>("PAMagicRegen"), Kind<PAMystery, PotionAction>("PAMystery"),
    };
    for (const auto& [name, make] : kKinds) {
        if (definition.kind != name) continue;
        std::shared_ptr<PotionAction> action = make();
        // Only this kind needs other content: its possible effects are given as potion names and
        // must become potion entries.
        if (auto* mystery = dynamic_cast<PAMystery*>(action.get())) {
            for (const std::string& potionName : definition.PossibleEffects) {
                // An unknown name is warned about and left out; the action is still returned with
                // the effects that were found.
                if (auto entry = content.PotionEntry(potionName))
                    mystery->PossibleEffects.push_back(std::move(entry));
                else
                    eng::LogWarning("potion action \"" + definition.name + "\": no potion \"" + potionName + "\"");
            }
        }
        return action;
    }
    eng::LogWarning("potion action \"" + definition.name + "\": no action of kind \"" + definition.kind + "\"");
    return nullptr;
}

void ActionRegistry::Bind(ContentDatabase& content) {
    bool missing = false;
    for (const auto& entry : content.spells) {
        const SpellContent* c = content.SpellContentOf(entry->spell->name);
        // An entry counts as missing when its content names an action and its pointer is still
        // null. One with no content record or an empty action name is meant to have none and does
        // not count.
        missing = missing || (c && !c->action.empty() && !entry->spell->castAction);
    }
    for (const auto& entry : content.potions) {
        const PotionContent* c = content.PotionContentOf(entry->potion->name);
        missing = missing || (c && !c->action.empty() && !entry->potion->potionAction);
    }
    // With nothing missing, a repeated call changes nothing; an entry still without its object
    // makes the next call try again.
    if (!missing) return;
    // The potion maker holds `content` by reference to look up potion names, so it must not be
    // used after the database is gone.
    content.BindActions([](const ActionDefinition& d) { return MakeSpellAction(d); },
                        [&content](const ActionDefinition& d) { return MakePotionAction(d, content); });
}
