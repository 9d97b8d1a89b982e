/*
 * Plays the shipped shop script on a new save and checks the resulting crystals, ingredients and
 * potions against prices and amounts read from the game's content files. A second new game in a
 * folder of its own supplies the starting values, so the test holds no balance numbers itself. The
 * run's summary and its statistics file are then checked for the same purchase.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"
#include "tests/app/SavedState.h"

using testing_app::PotionsHeld;
using testing_app::RunRunes;
using testing_app::SaveOf;

namespace {

eng::Json ContentFile(const char* name) {
    std::ifstream in(std::string(RUNES_SOURCE_DIR "/content/") + name);
    std::stringstream text;
    text << in.rdbuf();
    auto j = eng::JsonParse(text.str());
    return j ? *j : eng::Json();
}

// Returns a copy of the first match, so the result outlives a temporary document passed as the
// list. An element without the key reads as an empty string; no match gives a null value, which
// callers detect with is_object().
eng::Json Entry(const eng::Json& list, const char* key, const std::string& value) {
    for (const eng::Json& e : list)
        if (e.value(key, std::string()) == value) return e;
    return eng::Json();
}


// An ingredient with no entry in the save counts as zero, so a new game needs no Moonpetal entry.
int IngredientsHeld(const eng::Json& save, const std::string& item) {
    const eng::Json e = Entry(save["Inventory"]["IngredientInventory"], "ID", item);
    return e.is_object() ? e["count"].get<int>() : 0;
}


// The shipped shop script on a fresh save: a potion pack bought, two of three granted Moonpetals sold. What a
// fresh process then reads from the save differs from a fresh game's by exactly the price and the sale.
TEST(ShopScript, APotionPackAndASaleChangeTheSaveByTheirPricesAndAmounts) {
    const eng::Json product = Entry(ContentFile("shop.json")["products"], "ProductID", "potions_healing");
    const eng::Json item = Entry(ContentFile("items.json")["items"], "ItemName", "Moonpetal");
    ASSERT_TRUE(product.is_object() && item.is_object()) << "the script's product and ingredient are in the content";
    const int price = static_cast<int>(product["CrystalBuyPrice"].get<float>());
    const int packSize = product["ProductAction"]["ItemCountInBundle"].get<int>();
    const int sellValue = item["ItemSellValue"].get<int>();

    const std::string fresh = testing_app::TempDir();
    ASSERT_EQ(0, RunRunes({"sim", "--data-dir", fresh, "--scene", "Tower", "--frames", "5"}).exitCode);
    const eng::Json before = SaveOf(fresh);

    const std::string dir = testing_app::TempDir();
    auto run = RunRunes(
        {"sim", "--data-dir", dir, "--scene", "Tower", "--script", RUNES_SOURCE_DIR "/content/scripts/shop.json"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    // Takes the last line of the output, ignoring newlines at its end. For "a\n{}\n", end is 3 and
    // start is 1, so parsing begins at index 2. With a single line rfind finds nothing and parsing
    // begins at 0.
    const size_t end = run.out.find_last_not_of('\n');
    const size_t start = run.out.rfind('\n', end);
    auto summary = eng::JsonParse(run.out.substr(start == std::string::npos ? 0 : start + 1));
    ASSERT_TRUE(summary) << run.out;
    EXPECT_EQ(0, (*summary)["problems"]) << "every entry of the script found its control";
    EXPECT_EQ(eng::Json::array({"potions_healing"}), (*summary)["bought"]);

    const eng::Json after = SaveOf(dir);
    // Two Moonpetals are sold: at a price of 100 and a sell value of 5, the balance would have to
    // fall by 90.
    EXPECT_EQ(after["CrystalCurrency"].get<int>(), before["CrystalCurrency"].get<int>() - price + 2 * sellValue);
    EXPECT_EQ(IngredientsHeld(after, "Moonpetal"), IngredientsHeld(before, "Moonpetal") + 3 - 2);
    EXPECT_EQ(PotionsHeld(after), PotionsHeld(before) + packSize) << "every potion of the pack is one of its own";
    EXPECT_TRUE(after["ShopInitialized"].get<bool>());

    // The purchase is told to the play statistics, with the product's identifier.
    std::ifstream lines(dir + "/analytics.jsonl");
    int purchases = 0;
    // Each line is a JSON document of its own. If the file is missing the loop does not run, and
    // the count of 0 fails the check after it.
    for (std::string line; std::getline(lines, line);) {
        auto event = eng::JsonParse(line);
        ASSERT_TRUE(event) << line;
        if ((*event)["event"] != "secret_found") continue;
        ++purchases;
        EXPECT_EQ("potions_healing", (*event)["params"]["Purchased_Item"]) << line;
    }
    EXPECT_EQ(1, purchases);
}

}  // namespace
