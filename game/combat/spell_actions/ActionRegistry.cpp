/*
 * Turns action definitions into action records and has them attached to the content's spells and
 * potions. Two tables pair each kind word with a factory, and Make looks up a definition's word in
 * one of them. MakeSpellAction and MakePotionAction then add what the definition carries beyond
 * its kind. Bind scans the content first and passes both makers to BindActions only if some record
 * is missing.
 */
#include "game/combat/spell_actions/ActionRegistry.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/potion_effects/PADamageBuff.h"
#include "game/combat/potion_effects/PADamageResist.h"
#include "game/combat/potion_effects/PAHealthGain.h"
#include "game/combat/potion_effects/PALuck.h"
#include "game/combat/potion_effects/PAMagicGain.h"
#include "game/combat/potion_effects/PAMagicRegen.h"
#include "game/combat/potion_effects/PAMystery.h"
#include "game/combat/potion_effects/PARevive.h"
#include "game/combat/spell_actions/SADirectDamage.h"
#include "game/combat/spell_actions/SADoT.h"
#include "game/combat/spell_actions/SAShield.h"

namespace {

// Pairs a kind word with a factory whose result is already typed as the base class, so one table
// can hold different action classes.
template <class Base>
using Maker = std::pair<const char*, std::function<std::shared_ptr<Base>()>>;

template <class T, class Base>
Maker<Base> Kind(const char* name) {
    // A shared_ptr owner is required: SpellAction::Cast asserts that the record can yield a weak
    // pointer to itself.
    return {name, [] { return std::make_shared<T>(); }};
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A new spell action class needs an entry here, or its kind yields null.
const std::vector<Maker<SpellAction>>& SpellMakers() {
    static const std::vector<Maker<SpellAction>> makers = {
        Kind<SADirectDamage, SpellAction>("SADirectDamage"),
        Kind<SADoT, SpellAction>("SADoT"),
        Kind<SAShield, SpellAction>("SAShield"),
    };
    return makers;
}

const std::vector<Maker<PotionAction>>& PotionMakers() {
    static const std::vector<Maker<PotionAction>> makers = {
        Kind<PADamageBuff, PotionAction>("PADamageBuff"), Kind<PADamageResist, PotionAction>("PADamageResist"),
        Kind<PAHealthGain, PotionAction>("PAHealthGain"), Kind<PAMagicGain, PotionAction>("PAMagicGain"),
        Kind<PARevive, PotionAction>("PARevive"),         Kind<PALuck, PotionAction>("PALuck"),
        Kind<PAMagicRegen, PotionAction>("PAMagicRegen"), Kind<PAMystery, PotionAction>("PAMystery"),
    };
    return makers;
}

// The match is exact and case-sensitive, and the first one wins. No match gives null, which both
// callers log and pass on.
template <class Base>
std::shared_ptr<Base> Make(const std::vector<Maker<Base>>& makers, const std::string& kind) {
    for (const auto& [name, make] : makers)
        if (kind == name) return make();
    return nullptr;
}

}  // namespace

std::shared_ptr<SpellAction> ActionRegistry::MakeSpellAction(const ActionDefinition& definition) {
    std::shared_ptr<SpellAction> action = Make(SpellMakers(), definition.kind);
    if (!action) {
        eng::LogWarning("spell action \"" + definition.name + "\": no action of kind \"" + definition.kind + "\"");
        return nullptr;
    }
    action->instant = definition.instant;
    return action;
}

std::shared_ptr<PotionAction> ActionRegistry::MakePotionAction(const ActionDefinition& definition,
                                                               const ContentDatabase& content) {
    std::shared_ptr<PotionAction> action = Make(PotionMakers(), definition.kind);
    if (!action) {
        eng::LogWarning("potion action \"" + definition.name + "\": no action of kind \"" + definition.kind + "\"");
        return nullptr;
    }
    // Names are resolved to catalogue entries here, so Drink needs no lookup. A name listed twice
    // is stored twice and takes two of the slots Drink draws from.
    if (auto* mystery = dynamic_cast<PAMystery*>(action.get())) {
        for (const std::string& potionName : definition.PossibleEffects) {
            if (auto entry = content.PotionEntry(potionName))
                mystery->PossibleEffects.push_back(std::move(entry));
            else
                eng::LogWarning("potion action \"" + definition.name + "\": no potion \"" + potionName + "\"");
        }
    }
    return action;
}

void ActionRegistry::Bind(ContentDatabase& content) {
    bool missing = false;
    for (const auto& entry : content.spells) {
        const SpellContent* c = content.SpellContentOf(entry->spell->name);
        // An entry counts as missing only when its content names an action and the record is
        // absent. One that names no action is complete as it stands and must not trigger binding.
        missing = missing || (c && !c->action.empty() && !entry->spell->castAction);
    }
    for (const auto& entry : content.potions) {
        const PotionContent* c = content.PotionContentOf(entry->potion->name);
        missing = missing || (c && !c->action.empty() && !entry->potion->potionAction);
    }
    if (!missing) return;
    // The potion maker captures content by reference because mystery actions look up their potions
    // in it, so the callback must not outlive content.
    content.BindActions([](const ActionDefinition& d) { return MakeSpellAction(d); },
                        [&content](const ActionDefinition& d) { return MakePotionAction(d, content); });
}
