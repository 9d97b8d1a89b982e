/*
 * Pins the stored text of three saves: the inventory, the spells and the unlocked endless stages.
 * Each is turned into JSON with a fixed key order and then into Base64, and decoding runs the same
 * way backwards. Both steps are compared with literal text, so a change in key names, key order or
 * number form fails here even when a round trip would still succeed. Decoding hands back an
 * optional that stays empty on bad input, with the reason in an error string if the caller passes
 * one.
 */
#include <gtest/gtest.h>

#include "engine/Base64.h"
#include "game/catalogue/StoredForms.h"

namespace {

// Mixes the shapes that matter to the writer: a name with a space, a GUID of 0, a whole and a
// fractional effectiveness, and a familiar list left empty.
InventorySave SampleInventory() {
    InventorySave save;
    save.IngredientInventory = {{"Moonpetal", 3}, {"Pond Water", 1}};
    save.PotionInventory = {{4711, "Healing Draught", 3, 30.0f}, {0, "Fire Might", 1, 12.5f}};
    save.SpellShardInventory = {{"Splash Shard", 2}};
    save.KnownPotions = {"Healing Draught"};
    return save;
}

TEST(StoredFormsTest, EmptyInventoryIsAllFiveKeysWithEmptyArraysInBase64) {
    // Empty lists are written as [] and not left out, which matters because decoding rejects an
    // inventory that lacks one of them.
    EXPECT_EQ(
        eng::JsonDump(InventorySaveToJson({})),
        R"({"IngredientInventory":[],"PotionInventory":[],"SpellShardInventory":[],"FamiliarInventory":[],"KnownPotions":[]})");
    EXPECT_EQ(
        EncodeInventorySave({}),
        "eyJJbmdyZWRpZW50SW52ZW50b3J5IjpbXSwiUG90aW9uSW52ZW50b3J5IjpbXSwiU3BlbGxTaGFyZEludmVudG9yeSI6W10sIkZhbWlsaWFy"
        "SW52ZW50b3J5IjpbXSwiS25vd25Qb3Rpb25zIjpbXX0=");
}

TEST(StoredFormsTest, InventoryEntriesKeepTheirKeyOrderByteForByte) {
    InventorySave save = SampleInventory();
    // Whole floats are written without a fraction, so 30.0f becomes 30 while 12.5f stays 12.5. The
    // GUID of 0 is written like any other.
    EXPECT_EQ(eng::JsonDump(InventorySaveToJson(save)),
              R"({"IngredientInventory":[{"ID":"Moonpetal","count":3},{"ID":"Pond Water","count":1}],)"
              R"("PotionInventory":[{"GUID":4711,"ID":"Healing Draught","level":3,"effectiveness":30},)"
              R"({"GUID":0,"ID":"Fire Might","level":1,"effectiveness":12.5}],)"
              R"("SpellShardInventory":[{"ID":"Splash Shard","count":2}],"FamiliarInventory":[],)"
              R"("KnownPotions":["Healing Draught"]})");
    // This is the Base64 of exactly the JSON above, so both literals have to change together.
    EXPECT_EQ(EncodeInventorySave(save),
              "eyJJbmdyZWRpZW50SW52ZW50b3J5IjpbeyJJRCI6Ik1vb25wZXRhbCIsImNvdW50IjozfSx7IklEIjoiUG9uZCBXYXRlciIsImNvdW50"
              "IjoxfV0s"
              "IlBvdGlvbkludmVudG9yeSI6W3siR1VJRCI6NDcxMSwiSUQiOiJIZWFsaW5nIERyYXVnaHQiLCJsZXZlbCI6MywiZWZmZWN0aXZlbmVz"
              "cyI6MzB9"
              "LHsiR1VJRCI6MCwiSUQiOiJGaXJlIE1pZ2h0IiwibGV2ZWwiOjEsImVmZmVjdGl2ZW5lc3MiOjEyLjV9XSwiU3BlbGxTaGFyZEludmVu"
              "dG9yeSI6"
              "W3siSUQiOiJTcGxhc2ggU2hhcmQiLCJjb3VudCI6Mn1dLCJGYW1pbGlhckludmVudG9yeSI6W10sIktub3duUG90aW9ucyI6WyJIZWFs"
              "aW5nIERy"
              "YXVnaHQiXX0=");
    // Kept in a variable and asserted first, because reading an empty optional would be undefined
    // behaviour.
    std::optional<InventorySave> back = DecodeInventorySave(EncodeInventorySave(save));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, save);
}

// Uses exact equality, not a tolerance: the decimal text must hold enough digits to give the
// identical float again.
TEST(StoredFormsTest, EffectivenessReadsBackToTheSame32BitFloat) {
    // Covers fractions with no exact binary form, a negative, a very small number and 16777216,
    // which is 2^24, where floats stop being able to hold every whole number.
    for (float f : {0.1f, 1.0f / 3.0f, 35.0f, -2.5f, 1e-7f, 123456.789f, 16777216.0f}) {
        InventorySave save;
        save.PotionInventory = {{1, "P", 0, f}};
        std::optional<InventorySave> back = DecodeInventorySave(EncodeInventorySave(save));
        ASSERT_TRUE(back) << f;
        EXPECT_EQ(back->PotionInventory[0].effectiveness, f);
    }
    // The shortest form: 0.1f is written 0.1, not its double expansion.
    InventorySave save;
    save.PotionInventory = {{1, "P", 0, 0.1f}};
    // The closing brace is part of the searched text, so a longer form such as 0.10000000149 would
    // not match.
    EXPECT_NE(eng::JsonDump(InventorySaveToJson(save)).find("\"effectiveness\":0.1}"), std::string::npos);
}

// Spell entries use lower-case "id" and "level", unlike the upper-case "ID" of the inventory
// entries.
TEST(StoredFormsTest, SpellSaveMatchesItsStoredExample) {
    SpellSave save;
    save.PreparedSpells = {{"Splash", 0}};
    save.spells = {{"Splash", 0}};
    EXPECT_EQ(eng::JsonDump(SpellSaveToJson(save)),
              R"({"PreparedSpells":[{"id":"Splash","level":0}],"spells":[{"id":"Splash","level":0}]})");
    EXPECT_EQ(EncodeSpellSave(save),
              "eyJQcmVwYXJlZFNwZWxscyI6W3siaWQiOiJTcGxhc2giLCJsZXZlbCI6MH1dLCJzcGVsbHMiOlt7ImlkIjoiU3BsYXNoIiwibGV2ZWwi"
              "OjB9XX0=");
    // The two lists differ in length here, so swapping them or filling both from one key would
    // show. In the example above they are equal and could not tell.
    SpellSave two;
    two.PreparedSpells = {{"Fireball", 4}};
    two.spells = {{"Fireball", 4}, {"Shield", 0}};
    std::optional<SpellSave> back = DecodeSpellSave(EncodeSpellSave(two));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, two);
}

// The stages are JSON booleans in a plain list, where the position tells the stage.
TEST(StoredFormsTest, EndlessUnlockMatchesItsStoredExample) {
    EndlessModeUnlock unlock{{true, false, false}};
    EXPECT_EQ(eng::JsonDump(EndlessModeUnlockToJson(unlock)), R"({"UnlockedStages":[true,false,false]})");
    EXPECT_EQ(EncodeEndlessModeUnlock(unlock), "eyJVbmxvY2tlZFN0YWdlcyI6W3RydWUsZmFsc2UsZmFsc2VdfQ==");
    std::optional<EndlessModeUnlock> back = DecodeEndlessModeUnlock(EncodeEndlessModeUnlock(unlock));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, unlock);
    // The list has no required length: an empty one decodes to zero stages and is not an error.
    EXPECT_EQ(DecodeEndlessModeUnlock(eng::Base64Encode(R"({"UnlockedStages":[]})"))->UnlockedStages.size(), 0u);
}

// A number counts as whole by its value, not its spelling: 3.0 and 3e0 read as 3, -0 as 0 and 1E3
// as 1000. The unknown key "Extra" is passed over without failing the decode.
TEST(StoredFormsTest, DecodingAcceptsEveryJsonNumberFormOfAWholeValue) {
    std::string text =
        R"({"IngredientInventory":[{"ID":"A","count":3.0},{"ID":"B","count":3e0},{"ID":"C","count":-0}],)"
        R"("PotionInventory":[{"GUID":1E3,"ID":"P","level":2.00,"effectiveness":5}],)"
        R"("SpellShardInventory":[],"FamiliarInventory":[],"KnownPotions":[],"Extra":1})";
    std::string error;
    std::optional<InventorySave> save = DecodeInventorySave(eng::Base64Encode(text), &error);
    ASSERT_TRUE(save) << error;
    EXPECT_EQ(save->IngredientInventory[0].count, 3);
    EXPECT_EQ(save->IngredientInventory[1].count, 3);
    EXPECT_EQ(save->IngredientInventory[2].count, 0);
    EXPECT_EQ(save->PotionInventory[0].GUID, 1000);
    EXPECT_EQ(save->PotionInventory[0].level, 2);
    EXPECT_FLOAT_EQ(save->PotionInventory[0].effectiveness, 5);
}

TEST(StoredFormsTest, MalformedStoredValuesAreRejectedWithAReason) {
    // Closes the object with three valid lists, so that a case using it is broken only in the part
    // written before it.
    const std::string goodTail = R"("SpellShardInventory":[],"FamiliarInventory":[],"KnownPotions":[]})";
    // Each row is meant to fail at a different stage: Base64, UTF-8, JSON syntax, required lists,
    // then the type and range of values. 4294967296 is 2^32, which would wrap to 0 if cut down to
    // 32 bits, and 1e300 fits a double but is far beyond the largest float, about 3.4e38.
    struct Case {
        const char* what;
        std::string stored;
    } cases[] = {
        {"the default value", "0"},
        {"the empty text", ""},
        {"not Base64", "!!!!"},
        {"bad padding", "eyJ9="},
        {"not UTF-8", eng::Base64Encode("{\"KnownPotions\":[\"\xff\"]}")},
        {"not JSON", eng::Base64Encode(":[]}")},
        {"truncated JSON", eng::Base64Encode(R"({"IngredientInventory":[)")},
        {"not an object", eng::Base64Encode("[1,2]")},
        {"a missing list", eng::Base64Encode(R"({"IngredientInventory":[],)" + goodTail)},
        {"a string count",
         eng::Base64Encode(R"({"IngredientInventory":[{"ID":"A","count":"3"}],"PotionInventory":[],)" + goodTail)},
        {"a fractional count",
         eng::Base64Encode(R"({"IngredientInventory":[{"ID":"A","count":2.5}],"PotionInventory":[],)" + goodTail)},
        {"a count beyond 32 bits",
         eng::Base64Encode(R"({"IngredientInventory":[{"ID":"A","count":4294967296}],"PotionInventory":[],)" +
                           goodTail)},
        {"a huge float",
         eng::Base64Encode(
             R"({"IngredientInventory":[],"PotionInventory":[{"GUID":1,"ID":"P","level":0,"effectiveness":1e300}],)" +
             goodTail)},
        {"a null name",
         eng::Base64Encode(R"({"IngredientInventory":[{"ID":null,"count":1}],"PotionInventory":[],)" + goodTail)},
        {"an entry that is not an object",
         eng::Base64Encode(R"({"IngredientInventory":[7],"PotionInventory":[],)" + goodTail)},
        {"a recipe that is not text",
         eng::Base64Encode(
             R"({"IngredientInventory":[],"PotionInventory":[],"SpellShardInventory":[],"FamiliarInventory":[],"KnownPotions":[1]})")},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a reason left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(DecodeInventorySave(c.stored, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The entry has no level, and none is assumed for it. The next line leaves out a whole list.
    EXPECT_FALSE(DecodeSpellSave(eng::Base64Encode(R"({"PreparedSpells":[{"id":"A"}],"spells":[]})")));
    EXPECT_FALSE(DecodeSpellSave(eng::Base64Encode(R"({"PreparedSpells":[]})")));
    // 1 and 0 do not pass for true and false, and in the next line a lone boolean does not pass
    // for a list.
    EXPECT_FALSE(DecodeEndlessModeUnlock(eng::Base64Encode(R"({"UnlockedStages":[1,0]})")));
    EXPECT_FALSE(DecodeEndlessModeUnlock(eng::Base64Encode(R"({"UnlockedStages":true})")));
}

}  // namespace
