// The stored form of the player's own runes: what is written reads back, and a damaged or oversized value is no
// attunement, or loses only the entries that do not read, never the game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Base64.h"
#include "game/catalogue/runes/AttunementForm.h"
#include "game/catalogue/runes/StrokeShape.h"

namespace {

// bend is the height of the third point, so different bends give different drawings. If Prepare
// refuses the points, the failure is recorded and a zero shape returned, which spares the callers
// an empty optional.
RuneStrokes::Shape AttunedShape(float bend) {
    auto s = StrokeShape::Prepare({{0, 0}, {0.5f, 1}, {1, bend}, {1.2f, 0.3f}});
    EXPECT_TRUE(s.has_value());
    return s.value_or(RuneStrokes::Shape{});
}

// A stored value whose runes are `runes` (JSON text) and whose leans are `slants`.
std::string Stored(const std::string& runes, const std::string& slants = "{}") {
    return eng::Base64Encode("{\"runes\": " + runes + ", \"slants\": " + slants + "}");
}

// A drawing as JSON with every number given.
std::string DrawingJson(const RuneStrokes::Shape& s) {
    std::string out = "[";
    // to_string writes six decimals, so the stored drawing is very slightly off unit length; the
    // reader has to allow for that much, or the good drawings below would be refused.
    for (size_t i = 0; i < s.size(); ++i) out += (i ? "," : "") + std::to_string(s[i]);
    return out + "]";
}

}  // namespace

TEST(AttunementFormTest, WhatIsWrittenReadsBack) {
    RuneAttunement a;
    a.bySpell["Splash"] = {AttunedShape(0), AttunedShape(0.2f), AttunedShape(0.4f)};
    a.bySpell["Gale"] = {AttunedShape(0.8f)};
    a.slantBySpell["Splash"] = -35;
    const RuneAttunement back = AttunementForm::Decode(AttunementForm::Encode(a));
    ASSERT_EQ(back.bySpell.size(), 2u);
    for (const auto& [spell, shapes] : a.bySpell) {
        // Looked up by name, since the order of the spells doesn't matter, while the drawings of
        // one spell must keep theirs. Similarity near 1 is asked for instead of equal floats,
        // which leaves room for rounding in the text.
        const auto* read = back.Of(spell);
        ASSERT_NE(read, nullptr) << spell;
        ASSERT_EQ(read->size(), shapes.size());
        for (size_t i = 0; i < shapes.size(); ++i)
            EXPECT_NEAR(StrokeShape::Similarity((*read)[i], shapes[i]), 1.0f, 1e-5f) << spell << " " << i;
    }
    EXPECT_FLOAT_EQ(back.slantBySpell.at("Splash"), -35);
    // A spell without a lean reads back without one, not with a lean of 0.
    EXPECT_EQ(back.slantBySpell.count("Gale"), 0u);
    EXPECT_EQ(AttunementForm::Encode(RuneAttunement{}), "") << "no attunement is the empty text";
    EXPECT_TRUE(AttunementForm::Decode("").bySpell.empty());
}

TEST(AttunementFormTest, DamageLosesOnlyWhatDoesNotRead) {
    const std::string good = DrawingJson(AttunedShape(0.3f));
    // Doubling keeps the number of values and the direction but makes the length 2, so this
    // drawing can be refused for its length alone.
    RuneStrokes::Shape doubled = AttunedShape(0.3f);
    for (float& v : doubled) v *= 2;
    // One byte over the limit, the shortest name that must be refused.
    const std::string longName(RuneAttunement::kMostNameBytes + 1, 'n');
    // Damage to the whole value leaves no spells. Damage to one entry leaves its neighbours, so
    // wherever spells is 1 the survivor must be Gale, whose drawing is good in each of those
    // cases.
    const struct {
        const char* what;
        std::string stored;
        size_t spells;  // that read
    } cases[] = {
        {"not Base64", "%%%%", 0},
        {"Base64 of no JSON", eng::Base64Encode("{\"runes\": {\"Splash\": [["), 0},
        {"no runes", eng::Base64Encode("{\"Splash\": [" + good + "]}"), 0},
        {"a list, not an object", Stored("[" + good + "]"), 0},
        {"a drawing too short", Stored("{\"Splash\": [[0.1, 0.2]], \"Gale\": [" + good + "]}"), 1},
        {"a drawing of words", Stored("{\"Splash\": [[\"a\"]], \"Gale\": [" + good + "]}"), 1},
        {"a drawing not of unit length", Stored("{\"Splash\": [" + DrawingJson(doubled) + "]}"), 0},
        {"a name too long", Stored("{\"" + longName + "\": [" + good + "], \"Gale\": [" + good + "]}"), 1},
        {"a spell that is no list", Stored("{\"Splash\": 3, \"Gale\": [" + good + "]}"), 1},
        {"too long a value", std::string(RuneAttunement::kMostStoredChars + 1, 'A'), 0},
    };
    for (const auto& c : cases) {
        const RuneAttunement a = AttunementForm::Decode(c.stored);
        EXPECT_EQ(a.bySpell.size(), c.spells) << c.what;
        if (c.spells) {
            EXPECT_NE(a.Of("Gale"), nullptr) << c.what;
        }
    }
}

TEST(AttunementFormTest, AtMostThreeDrawingsOfAtMostSoManySpellsAreRead) {
    const std::string good = DrawingJson(AttunedShape(0.5f));
    // Five good drawings for one spell, more than are kept, so the surplus has to be dropped
    // without losing the spell.
    std::string json = "{\"Aqua\": [" + good + "," + good + "," + good + "," + good + "," + good + "]";
    // With Aqua this makes kMostRunes + 6 spells, six more than may be read.
    for (size_t i = 0; i < RuneAttunement::kMostRunes + 5; ++i)
        json += ", \"Spell" + std::to_string(i) + "\": [" + good + "]";
    json += "}";
    const RuneAttunement a = AttunementForm::Decode(Stored(json));
    EXPECT_EQ(a.bySpell.size(), RuneAttunement::kMostRunes);
    ASSERT_NE(a.Of("Aqua"), nullptr) << "names are read in order, and this one comes first";
    EXPECT_EQ(a.Of("Aqua")->size(), RuneAttunement::kDrawingsPerRune);
}

TEST(AttunementFormTest, AHandLeansOnlyWhenSeveralRunesLeanAndNoFurtherThanAllowed) {
    const std::string good = DrawingJson(AttunedShape(0.5f));
    // Each of the four spells gets the same good drawing, so the cases differ in their leans
    // alone.
    const std::string runes =
        "{\"A\": [" + good + "], \"B\": [" + good + "], \"C\": [" + good + "], \"D\": [" + good + "]}";
    // Slant() is the median of the leans that read, and 0 when only two are left. Four leans sort
    // to -10, 10, 20, 30 and give (10 + 20) / 2 = 15. Dropping the 90 leaves 10, 20, 30 and so 20.
    // Dropping "far" leaves 30 and 20, which is too few, hence 0 and not 25.
    const struct {
        const char* what;
        std::string slants;
        float slant;
    } cases[] = {
        {"two runes are not a hand", R"({"A": 30, "B": 30})", 0},
        {"the median of three", R"({"A": 30, "B": -10, "C": 20})", 20},
        {"the median of four", R"({"A": 30, "B": -10, "C": 20, "D": 10})", 15},
        {"a lean past the limit is left out", R"({"A": 30, "B": 90, "C": 20, "D": 10})", 20},
        {"a lean that is no number is left out", R"({"A": 30, "B": "far", "C": 20})", 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AttunementForm::Decode(Stored(runes, c.slants)).Slant(), c.slant) << c.what;
}
