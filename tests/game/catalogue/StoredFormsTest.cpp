/*
 * Fixes the stored form of the inventory, spell and endless-mode records, which is JSON wrapped in
 * Base64. Three paths are covered: encoding, compared with exact text; strict decoding, which
 * gives the whole record or nothing; and salvaging, which keeps what still reads in damaged text
 * and counts it. A small inventory serves the exact comparisons and a larger one the damage tests,
 * where losses must stay within a bound.
 */
#include <gtest/gtest.h>

#include "engine/Base64.h"
#include "game/catalogue/StoredForms.h"

namespace {

// FamiliarInventory stays empty on purpose of the exact texts below: they then show an empty list
// between filled ones. The potions cover a GUID of 0 and both a whole and a fractional
// effectiveness.
InventorySave SampleInventory() {
    InventorySave save;
    save.IngredientInventory = {{"Moonpetal", 3}, {"Pond Water", 1}};
    save.PotionInventory = {{4711, "Healing Draught", 3, 30.0f}, {0, "Fire Might", 1, 12.5f}};
    save.SpellShardInventory = {{"Splash Shard", 2}};
    save.KnownPotions = {"Healing Draught"};
    return save;
}

TEST(StoredFormsTest, EmptyInventoryIsAllFiveKeysWithEmptyArraysInBase64) {
    // Comparing the dumped text, not the parsed value, also fixes key order, spacing and the
    // presence of empty lists. Empty lists must be written, because the decoder rejects a record
    // that lacks one.
    EXPECT_EQ(
        eng::JsonDump(InventorySaveToJson({})),
        R"({"IngredientInventory":[],"PotionInventory":[],"SpellShardInventory":[],"FamiliarInventory":[],"KnownPotions":[]})");
    // The literal is needed beside the round trips: if encoder and decoder changed together, a
    // round trip would still pass while records stored earlier no longer read.
    EXPECT_EQ(
        EncodeInventorySave({}),
        "eyJJbmdyZWRpZW50SW52ZW50b3J5IjpbXSwiUG90aW9uSW52ZW50b3J5IjpbXSwiU3BlbGxTaGFyZEludmVudG9yeSI6W10sIkZhbWlsaWFy"
        "SW52ZW50b3J5IjpbXSwiS25vd25Qb3Rpb25zIjpbXX0=");
}

TEST(StoredFormsTest, InventoryEntriesKeepTheirKeyOrderByteForByte) {
    InventorySave save = SampleInventory();
    // Whole floats lose their decimal point, so 30.0f is written 30, while 12.5f stays 12.5.
    EXPECT_EQ(eng::JsonDump(InventorySaveToJson(save)),
              R"({"IngredientInventory":[{"ID":"Moonpetal","count":3},{"ID":"Pond Water","count":1}],)"
              R"("PotionInventory":[{"GUID":4711,"ID":"Healing Draught","level":3,"effectiveness":30},)"
              R"({"GUID":0,"ID":"Fire Might","level":1,"effectiveness":12.5}],)"
              R"("SpellShardInventory":[{"ID":"Splash Shard","count":2}],"FamiliarInventory":[],)"
              R"("KnownPotions":["Healing Draught"]})");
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
    std::optional<InventorySave> back = DecodeInventorySave(EncodeInventorySave(save));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, save);
}

TEST(StoredFormsTest, EffectivenessReadsBackToTheSame32BitFloat) {
    // The values cover fractions with no exact binary form, a negative, a very small number and
    // 16777216, which is 2 to the 24th, the end of the range where a float holds each whole
    // number.
    for (float f : {0.1f, 1.0f / 3.0f, 35.0f, -2.5f, 1e-7f, 123456.789f, 16777216.0f}) {
        InventorySave save;
        save.PotionInventory = {{1, "P", 0, f}};
        std::optional<InventorySave> back = DecodeInventorySave(EncodeInventorySave(save));
        ASSERT_TRUE(back) << f;
        // Exact equality is intended; a tolerance would hide a lost last digit.
        EXPECT_EQ(back->PotionInventory[0].effectiveness, f);
    }
    // The shortest form: 0.1f is written 0.1, not its double expansion.
    InventorySave save;
    save.PotionInventory = {{1, "P", 0, 0.1f}};
    // The closing brace in the searched text matters: without it, 0.10000000149011612 would match
    // as well, since it begins with the same characters.
    EXPECT_NE(eng::JsonDump(InventorySaveToJson(save)).find("\"effectiveness\":0.1}"), std::string::npos);
}

TEST(StoredFormsTest, SpellSaveMatchesItsStoredExample) {
    SpellSave save;
    save.PreparedSpells = {{"Splash", 0}};
    save.spells = {{"Splash", 0}};
    EXPECT_EQ(eng::JsonDump(SpellSaveToJson(save)),
              R"({"PreparedSpells":[{"id":"Splash","level":0}],"spells":[{"id":"Splash","level":0}]})");
    EXPECT_EQ(EncodeSpellSave(save),
              "eyJQcmVwYXJlZFNwZWxscyI6W3siaWQiOiJTcGxhc2giLCJsZXZlbCI6MH1dLCJzcGVsbHMiOlt7ImlkIjoiU3BsYXNoIiwibGV2ZWwi"
              "OjB9XX0=");
    // The two lists differ in length, so a decoder that swapped them or filled both from one would
    // fail the comparison.
    SpellSave two;
    two.PreparedSpells = {{"Fireball", 4}};
    two.spells = {{"Fireball", 4}, {"Shield", 0}};
    std::optional<SpellSave> back = DecodeSpellSave(EncodeSpellSave(two));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, two);
}

TEST(StoredFormsTest, EndlessUnlockMatchesItsStoredExample) {
    EndlessModeUnlock unlock{{true, false, false}};
    EXPECT_EQ(eng::JsonDump(EndlessModeUnlockToJson(unlock)), R"({"UnlockedStages":[true,false,false]})");
    EXPECT_EQ(EncodeEndlessModeUnlock(unlock), "eyJVbmxvY2tlZFN0YWdlcyI6W3RydWUsZmFsc2UsZmFsc2VdfQ==");
    std::optional<EndlessModeUnlock> back = DecodeEndlessModeUnlock(EncodeEndlessModeUnlock(unlock));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, unlock);
    // An empty array is a valid record with no stages, whereas a value that is not an array is
    // refused.
    EXPECT_EQ(DecodeEndlessModeUnlock(eng::Base64Encode(R"({"UnlockedStages":[]})"))->UnlockedStages.size(), 0u);
}

TEST(StoredFormsTest, DecodingAcceptsEveryJsonNumberFormOfAWholeValue) {
    // Integer fields are judged by value, not by spelling: 3.0 and 3e0 read as 3, -0 as 0 and 1E3
    // as 1000. The unknown key "Extra" is ignored and does not fail the record.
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
    // Completes a record after its first two lists, so the cases using it have a single fault
    // each. In the case of the missing list it follows IngredientInventory directly, which leaves
    // PotionInventory out.
    const std::string goodTail = R"("SpellShardInventory":[],"FamiliarInventory":[],"KnownPotions":[]})";
    // The cases move inward from the Base64 layer through UTF-8 and JSON to the single fields.
    // 4294967296 is 2 to the 32nd, one more than 32 bits can hold, and 1e300 is a valid double but
    // far above the largest float, about 3.4e38.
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
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check for this one.
        std::string error;
        EXPECT_FALSE(DecodeInventorySave(c.stored, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Here an entry lacks its level; below, a whole list is missing, then numbers stand in for
    // booleans, then a boolean for the array.
    EXPECT_FALSE(DecodeSpellSave(eng::Base64Encode(R"({"PreparedSpells":[{"id":"A"}],"spells":[]})")));
    EXPECT_FALSE(DecodeSpellSave(eng::Base64Encode(R"({"PreparedSpells":[]})")));
    EXPECT_FALSE(DecodeEndlessModeUnlock(eng::Base64Encode(R"({"UnlockedStages":[1,0]})")));
    EXPECT_FALSE(DecodeEndlessModeUnlock(eng::Base64Encode(R"({"UnlockedStages":true})")));
}

}  // namespace

namespace {

// Whether every entry of `part` is in `whole`, in the same order: a salvage may leave entries out, never add one.
template <class T>
bool IsSubsequence(const std::vector<T>& part, const std::vector<T>& whole) {
    // Index of the first entry of `whole` not yet used up. It only moves forward, which enforces
    // the order: {a, c} is found in {a, b, c}, but {c, a} is not, as nothing is left after c.
    size_t at = 0;
    for (const T& entry : part) {
        while (at < whole.size() && !(whole[at] == entry)) ++at;
        // The increment uses up the matched entry, so a duplicate in `part` needs a second one in
        // `whole`. An empty `part` never gets here and counts as contained.
        if (at++ >= whole.size()) return false;
    }
    return true;
}

// Sums all five lists, to be compared with the `kept` count of a salvage. A list added to the
// record has to be added here too, or that comparison fails once the list has entries.
size_t Entries(const InventorySave& s) {
    return s.IngredientInventory.size() + s.PotionInventory.size() + s.SpellShardInventory.size() +
           s.FamiliarInventory.size() + s.KnownPotions.size();
}

// Fills each of the five lists, 16 entries in all, so that damage at any position has something to
// hit.
InventorySave BigInventory() {
    InventorySave save;
    // Each count is the length of the name. "Glowcap" is the one with 7, and a later test relies
    // on this to find its entry by searching for that count.
    for (const char* name : {"Moonpetal", "Glowcap", "Thornberry", "Emberroot", "Frost Lichen", "Pond Water"})
        save.IngredientInventory.push_back({name, static_cast<int32_t>(std::string(name).size())});
    // GUIDs run from 1000 to 1004 and levels from 1 to 5, so each potion can be told apart and
    // located in the text.
    for (int32_t i = 0; i < 5; ++i) save.PotionInventory.push_back({1000 + i, "Healing Draught", 1 + i, 30.5f});
    save.SpellShardInventory = {{"Fireball Shard", 4}, {"Rat King's Sigil", 1}};
    save.FamiliarInventory = {{"Ink Owl", 1}};
    save.KnownPotions = {"Healing Draught", "Fire Might"};
    return save;
}

}  // namespace

// One changed character anywhere in the stored text, as a flipped byte on disk leaves it: at most the entries
// the spoilt group of three bytes touches are lost. A character outside the alphabet marks its group as spoilt,
// so what is salvaged then is always what the record held, in its own list and order; a character of the
// alphabet changes its three bytes unseen, and an entry may read with a changed number.
TEST(StoredFormsTest, ASalvageOfAnyOneSpoiltCharacterKeepsEveryOtherEntryAndInventsNone) {
    // The longest list holds 6 of the 16 entries, so losing one whole list leaves at least 10.
    // That is the allowance of 6 used below; lengthening a list in BigInventory means adjusting
    // it.
    const InventorySave inventory = BigInventory();
    const std::string stored = EncodeInventorySave(inventory);
    SpellSave spells;
    spells.spells = {{"Splash", 0}, {"Shield", 2}, {"Fireball", 5}, {"Gale", 1}};
    spells.PreparedSpells = {{"Fireball", 5}, {"Shield", 2}};
    const std::string storedSpells = EncodeSpellSave(spells);
    // '!' and '\xff' lie outside the Base64 alphabet, 'A' inside it. '\xff' is also negative where
    // char is signed, which puts any table lookup by character to the test.
    for (char spoil : {'!', 'A', '\xff'}) {
        for (size_t i = 0; i < stored.size(); ++i) {
            std::string damaged = stored;
            // Writing the same character again would leave the text undamaged, so the position is
            // skipped.
            if (damaged[i] == spoil) continue;
            damaged[i] = spoil;
            Salvaged<InventorySave> s = SalvageInventorySave(damaged);
            SCOPED_TRACE(testing::Message() << "inventory, '" << spoil << "' at " << i);
            EXPECT_EQ(s.kept, Entries(s.record));
            // The group of three bytes may reach into a key, losing the list it names; never more than one list.
            EXPECT_GE(s.kept + 6, Entries(inventory));
            if (spoil == 'A') continue;
            EXPECT_TRUE(IsSubsequence(s.record.IngredientInventory, inventory.IngredientInventory));
            EXPECT_TRUE(IsSubsequence(s.record.PotionInventory, inventory.PotionInventory));
            EXPECT_TRUE(IsSubsequence(s.record.SpellShardInventory, inventory.SpellShardInventory));
            EXPECT_TRUE(IsSubsequence(s.record.FamiliarInventory, inventory.FamiliarInventory));
            EXPECT_TRUE(IsSubsequence(s.record.KnownPotions, inventory.KnownPotions));
        }
        for (size_t i = 0; i < storedSpells.size(); ++i) {
            std::string damaged = storedSpells;
            if (damaged[i] == spoil) continue;
            damaged[i] = spoil;
            Salvaged<SpellSave> s = SalvageSpellSave(damaged);
            SCOPED_TRACE(testing::Message() << "spells, '" << spoil << "' at " << i);
            // The same reasoning with smaller numbers: the longer list has 4 of the 6 entries, so
            // at least 2 must remain.
            EXPECT_GE(s.kept + 4, spells.spells.size() + spells.PreparedSpells.size());
            if (spoil == 'A') continue;
            EXPECT_TRUE(IsSubsequence(s.record.spells, spells.spells));
            EXPECT_TRUE(IsSubsequence(s.record.PreparedSpells, spells.PreparedSpells));
        }
    }
}

TEST(StoredFormsTest, ASalvageKeepsWhatReadsBeforeACutAndAroundAnEntryOfTheWrongKind) {
    const InventorySave inventory = BigInventory();
    const std::string json = eng::JsonDump(InventorySaveToJson(inventory));
    // Cut inside the potions: every ingredient and the potions before the cut are kept, nothing after it.
    const size_t cut = json.find("\"GUID\":1003");
    // The text ends just after the opening brace of the fourth potion, so potions 1000 to 1002 are
    // complete. The cut is made before encoding: the Base64 is intact and only the JSON inside is
    // broken off.
    Salvaged<InventorySave> s = SalvageInventorySave(eng::Base64Encode(json.substr(0, cut)));
    EXPECT_EQ(s.record.IngredientInventory, inventory.IngredientInventory);
    EXPECT_EQ(s.record.PotionInventory,
              std::vector<PotionSave>(inventory.PotionInventory.begin(), inventory.PotionInventory.begin() + 3));
    // Lists that begin after the cut come back empty and do not make the salvage fail.
    EXPECT_TRUE(s.record.SpellShardInventory.empty());
    EXPECT_TRUE(s.record.KnownPotions.empty());

    // A count that is text loses that one entry, not the record.
    std::string wrongType = json;
    // The first count of 7 is Glowcap's, and 9 is the length of the replaced text, "count" with
    // its quotes, the colon and the digit. The result is still valid JSON; only the type of one
    // value is wrong.
    wrongType.replace(wrongType.find("\"count\":7"), 9, "\"count\":\"7\"");
    s = SalvageInventorySave(eng::Base64Encode(wrongType));
    // The strict decoder refuses the very text that the salvage reads with one entry missing.
    ASSERT_FALSE(DecodeInventorySave(eng::Base64Encode(wrongType)));
    EXPECT_EQ(s.kept, Entries(inventory) - 1);
    EXPECT_EQ(s.record.IngredientInventory.size(), inventory.IngredientInventory.size() - 1);
    EXPECT_EQ(s.record.PotionInventory, inventory.PotionInventory);

    // A record that reads is salvaged whole; garbage gives nothing.
    EXPECT_EQ(SalvageInventorySave(EncodeInventorySave(inventory)).record, inventory);
    EXPECT_EQ(SalvageInventorySave("!!!!!!!!").kept, 0u);
    EXPECT_EQ(SalvageInventorySave("").kept, 0u);
}

// A stage is known only by its position in the list, so an unreadable flag cannot be left out as
// an inventory entry can: the flags after it would move to the wrong stages. The salvage therefore
// stops there.
TEST(StoredFormsTest, AnEndlessListIsSalvagedUpToItsFirstUnreadableStage) {
    const std::string json = R"({"UnlockedStages":[true,false,true,true]})";
    // The cut case keeps two characters of the third flag, leaving [true,false,tr. In the comma
    // case even the readable "false" is dropped, because what follows it is not a separator, so
    // just the first flag remains.
    struct Case {
        const char* what;
        std::string stored;
        std::vector<bool> stages;
    } cases[] = {
        {"whole", eng::Base64Encode(json), {true, false, true, true}},
        // "true,tr" is all that is left: the cut flag is not guessed.
        {"cut in the third flag", eng::Base64Encode(json.substr(0, json.find("true,true") + 2)), {true, false}},
        // A spoilt comma could join two flags into one: nothing after it is placed.
        {"a spoilt comma", eng::Base64Encode(R"({"UnlockedStages":[true,false;true,true]})"), {true}},
        {"not Base64 at all", "%%%%", {}},
    };
    for (const Case& c : cases) {
        Salvaged<EndlessModeUnlock> s = SalvageEndlessModeUnlock(c.stored);
        EXPECT_EQ(s.record.UnlockedStages, c.stages) << c.what;
        // `kept` counts the flags read, whether true or false: the whole list gives 4 although one
        // stage is locked.
        EXPECT_EQ(s.kept, c.stages.size()) << c.what;
    }
}
