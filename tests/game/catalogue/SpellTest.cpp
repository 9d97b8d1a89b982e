/*
 * Checks the spell record, the lookup of spells by name and the table of element names. For the
 * record it covers the defaults, the fields a copy resets instead of taking over, the growth of
 * damage with level and the filling of the description template. Each test builds its own objects,
 * and no state passes between them.
 */
#include <gtest/gtest.h>

#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellData.h"
#include "game/combat/spell_actions/SpellAction.h"

namespace {

TEST(SpellTest, DefaultsMatchTheRecord) {
    Spell s;
    EXPECT_EQ(s.name, "Default Spell");
    EXPECT_EQ(s.rawDescription(), "This spell does %damage% damage.");
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.damageType, Element::Fire);
    EXPECT_FLOAT_EQ(s.traceMatchThreshold, 0.7f);
    EXPECT_EQ(s.visualEffectSpawn, PSSpawnOrigin::Target);
    EXPECT_FALSE(s.VEPoolID.has_value());
    EXPECT_EQ(s.BackgroundColor, eng::Color(0, 0, 0, 0));
    EXPECT_EQ(s.castAction, nullptr);
}

TEST(SpellTest, CopyStartsAtLevelOneWithDefaultThresholdAndAbsentPoolIds) {
    eng::Sprite icon{"icon"};
    auto rune = std::make_shared<eng::Texture2D>(16, 16);
    auto action = std::make_shared<SpellAction>();
    // The fields a copy resets get values here that differ from the reset ones, such as level 5
    // against 1 and threshold 0.85 against 0.7, so a field carried over by mistake would show.
    Spell source;
    source.name = "Ember";
    source.SetRawDescription("%damage% every %interval%");
    source.icon = &icon;
    source.level = 5;
    source.cost = 2;
    source.damage = 1;
    source.scaledDamage = 0.5f;
    source.damageType = Element::Wind;
    source.healing = 4;
    source.intervalTime = 1;
    source.duration = 5;
    source.lengthensWithLevel = true;
    source.VEPoolID = "fx_ember";
    source.DOTVEPoolID = "";  // empty, not absent
    source.visualEffectSpawn = PSSpawnOrigin::Caster;
    source.traceRune = rune;
    source.traceMatchThreshold = 0.85f;
    source.castAction = action;

    Spell copy(source);
    EXPECT_EQ(copy.name, "Ember");
    EXPECT_EQ(copy.rawDescription(), "%damage% every %interval%");
    EXPECT_EQ(copy.icon, &icon);
    // A copy starts at 1, which is neither the source's 5 nor the 0 of a newly made spell.
    EXPECT_EQ(copy.level, 1);
    EXPECT_FLOAT_EQ(copy.traceMatchThreshold, 0.7f);
    EXPECT_FALSE(copy.VEPoolID.has_value());
    // The source's id is an empty string, yet the copy has no id at all; the two states are
    // distinct in an optional.
    EXPECT_FALSE(copy.DOTVEPoolID.has_value());
    EXPECT_FLOAT_EQ(copy.cost, 2);
    EXPECT_FLOAT_EQ(copy.scaledDamage, 0.5f);
    EXPECT_EQ(copy.damageType, Element::Wind);
    EXPECT_FLOAT_EQ(copy.healing, 4);
    EXPECT_FLOAT_EQ(copy.duration, 5);
    EXPECT_TRUE(copy.lengthensWithLevel);
    EXPECT_EQ(copy.visualEffectSpawn, PSSpawnOrigin::Caster);
    // Rune and action are shared pointers, and equality compares addresses: the copy refers to the
    // same objects and does not clone them.
    EXPECT_EQ(copy.traceRune, rune);
    EXPECT_EQ(copy.castAction, action);
    // Dropping the ids in the copy leaves the source as it was.
    EXPECT_TRUE(source.DOTVEPoolID.has_value());
}

TEST(SpellTest, DamageGrowsWithLevel) {
    Spell s;
    s.damage = 4;
    s.scaledDamage = 1;
    s.level = 2;
    // 4 + 2 * 1 = 6.
    EXPECT_FLOAT_EQ(s.Damage(), 6);
}

TEST(SpellTest, DescriptionReplacesEveryPieceThatIsAToken) {
    Spell s;
    s.damage = 4;
    s.scaledDamage = 1;
    s.level = 2;
    s.intervalTime = 0.5f;
    s.duration = 10;
    s.damageType = Element::Earth;
    s.healing = 2.5f;
    s.cost = 0.1f;
    // The template is cut at each percent sign, and any piece that equals a token is replaced,
    // wherever it stands, provided there is more than one piece. "damage%x" gives "damage" and
    // "x", hence "6x". "100% damage" gives "100" and " damage", whose leading space keeps it from
    // matching. A potion's template differs: there the position of a piece decides.
    struct Case {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"This spell does %damage% damage.", "This spell does 6 damage."},
        {"no tokens here", "no tokens here"},
        {"", ""},
        {"damage%x", "6x"},             // a token piece is replaced even when not enclosed
        {"%speed%", "speed"},           // other words stay, without their percent signs
        {"100% damage", "100 damage"},  // a literal percent sign cannot be written
        {"%element%/%heal%/%cost%/%interval%/%duration%", "Earth/2.5/0.1/0.5/10"},
        {"%%damage%%", "6"},     // empty pieces add nothing
        {"%Damage%", "Damage"},  // tokens are case-sensitive
        {"damage", "damage"},    // one piece: the template unchanged
        {"%", ""},
    };
    for (const Case& c : cases) {
        s.SetRawDescription(c.raw);
        EXPECT_EQ(s.Description(), c.expected) << "template: " << c.raw;
    }
}

TEST(SpellTest, SpellListFindsTheFirstExactName) {
    SpellList list;
    // "Splash" appears twice so that the lookup has to choose.
    for (const char* name : {"Splash", "Shield", "Splash"}) {
        auto entry = std::make_shared<SpellData>();
        // A new SpellData already holds a spell, so its name can be set at once.
        entry->spell->name = name;
        list.Spells.push_back(entry);
    }
    // Entries are compared by identity, so returning the equally named third one would fail.
    EXPECT_EQ(list.GetSpell("Splash"), list.Spells[0]);
    EXPECT_EQ(list.GetSpell("Shield"), list.Spells[1]);
    EXPECT_EQ(list.GetSpell("shield"), nullptr);
    EXPECT_EQ(list.GetSpell("Fireball"), nullptr);
}

TEST(ElementTest, NamesAndValuesFollowTheTable) {
    const char* names[] = {"Arcane", "Fire", "Water", "Earth", "Wind", "All", "Lightning", "Ice"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(static_cast<int>(static_cast<Element>(i)), i);
        // The index serves as the enum value, so reordering either the enum or the name table
        // breaks this loop.
        EXPECT_STREQ(ElementName(static_cast<Element>(i)), names[i]);
        EXPECT_EQ(ElementFromName(names[i]), static_cast<Element>(i));
        // Values 0 to 4, Arcane to Wind, are player elements; All, Lightning and Ice are not.
        EXPECT_EQ(IsPlayerElement(static_cast<Element>(i)), i <= 4);
    }
    EXPECT_FALSE(ElementFromName("fire").has_value());
    // A value outside the table gives an empty string and not null, which EXPECT_STREQ tells
    // apart.
    EXPECT_STREQ(ElementName(static_cast<Element>(42)), "");
}

}  // namespace
