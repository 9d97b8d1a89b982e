/*
 * Pins down the potion record: what a copy takes over and what it draws anew, how effectiveness
 * follows the level, and how the description template is filled in. Copying a potion takes a new
 * GUID from the random generator of the world the test has created, although no world is passed
 * in, so the copying tests set one up first and force or seed its numbers. The remaining tests
 * work on plain records without a world.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/World.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionBelt.h"
#include "game/catalogue/PotionBuff.h"
#include "game/combat/potion_effects/PotionAction.h"

namespace {

Potion MakeCataloguePotion(const std::shared_ptr<PotionAction>& action) {
    // Static because the potion keeps plain pointers to them, which must stay valid after this
    // function returns.
    static eng::Sprite icon{"icon"}, use{"use"};
    static eng::AudioClip clip{"clip", 1};
    Potion p;
    p.GUID = 1234;
    p.name = "Fire Might";
    p.SetRawDescription("+%effect%%");
    p.icon = &icon;
    p.useIcon = &use;
    p.SellValue = 15;
    p.level = 2;
    p.affectedElement = Element::Fire;
    p.effectiveness = 20;
    p.scaledEffectiveness = 5;
    p.intervalTime = 1;
    p.duration = 20;
    p.SFX = &clip;
    p.potionAction = action;
    return p;
}

TEST(PotionTest, CopyDrawsItsGuidFromTheWorldsGeneratorAndCopiesTheRecord) {
    eng::World world;
    auto action = std::make_shared<PotionAction>();
    Potion source = MakeCataloguePotion(action);
    // Forced numbers are handed out in order, the first to `a` and the second to `b`. They are
    // queued only after the source is built, so nothing done while building it can use them up.
    world.random.ForceInt(9998);
    world.random.ForceInt(0);
    Potion a(source);
    Potion b(source);
    EXPECT_EQ(a.GUID, 9998);
    EXPECT_EQ(b.GUID, 0);
    // Nothing left over means the two copies drew both numbers.
    EXPECT_EQ(world.random.PendingForced(), 0u);
    EXPECT_EQ(a.name, "Fire Might");
    EXPECT_EQ(a.rawDescription(), "+%effect%%");
    EXPECT_EQ(a.icon, source.icon);
    EXPECT_EQ(a.SellValue, 15);
    EXPECT_EQ(a.level, 2);
    EXPECT_FLOAT_EQ(a.effectiveness, 20);
    EXPECT_FLOAT_EQ(a.scaledEffectiveness, 5);
    EXPECT_FLOAT_EQ(a.intervalTime, 1);
    EXPECT_FLOAT_EQ(a.duration, 20);
    EXPECT_EQ(a.potionAction, action);
    // Carried on purpose: a fire buff copy must still buff fire and play its own sound.
    EXPECT_EQ(a.affectedElement, Element::Fire);
    EXPECT_EQ(a.SFX, source.SFX);
    EXPECT_EQ(a.useIcon, source.useIcon);
}

TEST(PotionTest, UnforcedGuidsStayWithin0To9998) {
    eng::World world;
    // A fixed seed makes the run repeatable.
    world.random.Seed(7);
    Potion source;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        Potion copy(source);
        ASSERT_GE(copy.GUID, 0);
        ASSERT_LE(copy.GUID, 9998);
        seen.insert(copy.GUID);
    }
    // 2000 draws from 9999 values should give about 1800 different ones, so the bound leaves room
    // for duplicates.
    EXPECT_GT(seen.size(), 1500u);  // drawn, not one fixed value
}

TEST(PotionTest, EffectivenessScalesWithLevelInFloats) {
    Potion p;
    p.effectiveness = 20;
    p.scaledEffectiveness = 5;
    // A new potion is at level 0, so only the base value counts.
    EXPECT_FLOAT_EQ(p.Effectiveness(), 20);
    p.level = 3;
    // 20 + 3 * 5 = 35; with the negative step below, 20 - 3 * 2.5 = 12.5.
    EXPECT_FLOAT_EQ(p.Effectiveness(), 35);
    p.scaledEffectiveness = -2.5f;
    EXPECT_FLOAT_EQ(p.Effectiveness(), 12.5f);
}

TEST(PotionTest, DescriptionAlternatesLiteralTextAndTokens) {
    Potion p;
    p.effectiveness = 35;
    p.intervalTime = 2;
    p.duration = 10;
    EXPECT_EQ(p.Description(), "This potion does 35 of something every 2 seconds for 10 seconds.");
    // The template is cut at each percent sign, and a piece's position decides its kind: even
    // ones, counted from 0, are literal text, odd ones are tokens. "%effect%%" gives "", "effect",
    // "", "", so piece 1 becomes 35 and the empty piece 3 becomes ERROR.
    struct Case {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"%speed%", "ERROR"},            // unknown token
        {"heals 50%", "heals 50ERROR"},  // unpaired trailing % opens an empty token
        {"%%", "ERROR"},                 // two in a row: an empty token
        {"effect", "effect"},            // a literal piece is never a token, unlike a spell's
        {"a%effect%b%duration%c%interval%d", "a35b10c2d"},
        {"%effect%%effect%", "3535"},  // an empty literal between two tokens
        {"%effect%%", "35ERROR"},      // the unpaired last % opens an empty token
    };
    for (const Case& c : cases) {
        p.SetRawDescription(c.raw);
        EXPECT_EQ(p.Description(), c.expected) << "template: " << c.raw;
    }
    p.SetRawDescription("%effect%");
    p.effectiveness = 12.5f;
    // Fractions are kept, while whole values such as 35 are written without a decimal point.
    EXPECT_EQ(p.Description(), "12.5");
}

TEST(PotionTest, BeltAndBuffStartEmptyAndNeutral) {
    PotionBelt belt;
    EXPECT_TRUE(belt.potions.empty());
    EXPECT_EQ(PotionBelt::potionLimit, 3);
    PotionBuff buff;
    EXPECT_EQ(buff.element, Element::Arcane);
}

}  // namespace
