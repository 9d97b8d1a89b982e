/*
 * Checks how the kind words of the content become spell and potion actions, first one word at a
 * time, then over the lists of permitted words, then over the shipped content after Bind. IsKind
 * ties a spell word to the class it should yield. Two properties matter to a battle: spells that
 * name one action share one record, and binding again leaves the records already given out in
 * place.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/catalogue/content/ActionKinds.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/potion_effects/PAHealthGain.h"
#include "game/combat/potion_effects/PAMystery.h"
#include "game/combat/spell_actions/ActionRegistry.h"
#include "game/combat/spell_actions/SADirectDamage.h"
#include "game/combat/spell_actions/SADoT.h"
#include "game/combat/spell_actions/SAShield.h"

namespace {

// A word not listed here gives false, so a new spell kind fails the tests until a line is added
// for it.
bool IsKind(const SpellAction& action, const std::string& kind) {
    if (kind == "SADirectDamage") return dynamic_cast<const SADirectDamage*>(&action) != nullptr;
    if (kind == "SADoT") return dynamic_cast<const SADoT*>(&action) != nullptr;
    if (kind == "SAShield") return dynamic_cast<const SAShield*>(&action) != nullptr;
    return false;
}

TEST(ActionRegistryTest, KindWordsMakeTheirActionClassesAndUnknownOnesNothing) {
    // MakePotionAction takes a database to look up the names a mystery lists; in an empty one no
    // name can be found.
    ContentDatabase empty;
    EXPECT_NE(nullptr, dynamic_cast<SADoT*>(ActionRegistry::MakeSpellAction({"Burn", "SADoT", {}}).get()));
    EXPECT_NE(nullptr, dynamic_cast<SAShield*>(ActionRegistry::MakeSpellAction({"Ward", "SAShield", {}}).get()));
    EXPECT_EQ(nullptr, ActionRegistry::MakeSpellAction({"Odd", "SAFlood", {}}));
    // The fourth field of the definition is carried over to the action as instant.
    EXPECT_TRUE(ActionRegistry::MakeSpellAction({"Ward", "SAShield", {}, true})->instant);
    EXPECT_FALSE(ActionRegistry::MakeSpellAction({"Ward", "SAShield", {}, false})->instant);
    EXPECT_NE(nullptr,
              dynamic_cast<PAHealthGain*>(ActionRegistry::MakePotionAction({"H", "PAHealthGain", {}}, empty).get()));
    EXPECT_EQ(nullptr, ActionRegistry::MakePotionAction({"Odd", "PAFlight", {}}, empty));
    // A mystery's unknown names are left out of its list rather than failing the action.
    auto mystery = ActionRegistry::MakePotionAction({"M", "PAMystery", {"Nothing Such"}}, empty);
    ASSERT_NE(nullptr, dynamic_cast<PAMystery*>(mystery.get()));
    EXPECT_TRUE(static_cast<PAMystery&>(*mystery).PossibleEffects.empty());
}

// The words the content may use and the classes the registry makes are kept in two rooms; a word without its class
// would pass the content check and then give its spells no action.
TEST(ActionRegistryTest, EveryKindWordTheContentMayUseMakesItsClass) {
    ContentDatabase empty;
    for (const std::string& kind : actionkinds::Spells()) {
        std::shared_ptr<SpellAction> action = ActionRegistry::MakeSpellAction({"A", kind, {}});
        ASSERT_NE(nullptr, action) << kind;
        EXPECT_TRUE(IsKind(*action, kind)) << kind;
    }
    // For potions only the making is checked, not which class comes out.
    for (const std::string& kind : actionkinds::Potions())
        EXPECT_NE(nullptr, ActionRegistry::MakePotionAction({"A", kind, {}}, empty)) << kind;
}

TEST(ActionRegistryTest, TheShippedContentGetsOneSharedRecordPerActionAndKeepsItOnASecondBind) {
    ContentDatabase content;
    content.Load(ContentDatabase::DefaultFolder());
    // Without entries the spell loop below would pass having compared nothing.
    ASSERT_FALSE(content.spells.empty()) << "no content in " << ContentDatabase::DefaultFolder();
    ActionRegistry::Bind(content);

    std::map<std::string, SpellAction*> byAction;
    for (const auto& entry : content.spells) {
        const SpellContent* c = content.SpellContentOf(entry->spell->name);
        ASSERT_NE(nullptr, c);
        SpellAction* action = entry->spell->castAction.get();
        ASSERT_NE(nullptr, action) << entry->spell->name;
        EXPECT_TRUE(IsKind(*action, content.SpellActionDefinition(c->action)->kind)) << entry->spell->name;
        // Only the shield waits for nothing: every other spell leaves time for a second rune.
        EXPECT_EQ(action->instant, entry->spell->name == "Shield") << entry->spell->name;
        // emplace leaves an existing entry alone, so the pointer compared is that of the first
        // spell seen with this action.
        auto it = byAction.emplace(c->action, action).first;
        EXPECT_EQ(it->second, action) << entry->spell->name << ": spells naming one action share its record";
    }
    for (const auto& entry : content.potions) {
        ASSERT_NE(nullptr, entry->potion->potionAction) << entry->potion->name;
        if (auto* mystery = dynamic_cast<PAMystery*>(entry->potion->potionAction.get())) {
            const ActionDefinition* def =
                content.PotionActionDefinition(content.PotionContentOf(entry->potion->name)->action);
            // Names the registry cannot find are dropped without an error, so the equal count is
            // what shows that the shipped list came through whole.
            EXPECT_EQ(def->PossibleEffects.size(), mystery->PossibleEffects.size());
            for (const auto& listed : mystery->PossibleEffects) {
                // The list holds weak pointers; lock gives null if the catalogue no longer owns
                // the entry.
                auto possible = listed.lock();
                ASSERT_NE(nullptr, possible);
                EXPECT_EQ(possible, content.PotionEntry(possible->potion->name));
            }
        }
    }
    // Holding a shared pointer keeps the first record alive, so a new one cannot come to lie at
    // the same address and pass as equal.
    const auto first = content.spells.front()->spell->castAction;
    ActionRegistry::Bind(content);
    EXPECT_EQ(first, content.spells.front()->spell->castAction) << "records a battle may be using are kept";
}

}  // namespace
