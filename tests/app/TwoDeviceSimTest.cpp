#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"
#include "tests/app/SavedState.h"

using testing_app::RunRunes;
using testing_app::SaveOf;

namespace {

// Every item, shard, familiar and potion held, by name.
std::map<std::string, long> Held(const eng::Json& save) {
    std::map<std::string, long> held;
    const eng::Json& inventory = save["Inventory"];
    if (!inventory.is_object()) return held;
    for (const char* list : {"IngredientInventory", "SpellShardInventory", "FamiliarInventory"})
        for (const eng::Json& e : inventory[list]) held[e["ID"].get<std::string>()] += e["count"].get<long>();
    for (const eng::Json& p : inventory["PotionInventory"]) held["potion " + p["ID"].get<std::string>()] += 1;
    return held;
}

std::map<std::string, int> Spells(const eng::Json& save) {
    std::map<std::string, int> levels;
    if (save["UnlockedSpells"].is_object())
        for (const eng::Json& s : save["UnlockedSpells"]["spells"])
            levels[s["id"].get<std::string>()] = s["level"].get<int>();
    return levels;
}

eng::Json FirstLineSummary(const testing_app::ProcessResult& r) {
    auto j = eng::JsonParse(r.out.substr(0, r.out.find('\n')));
    return j ? *j : eng::Json::object();
}

std::string Script(const std::string& dir, const char* name, const char* text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

constexpr const char* kCraftAndBuy = R"([
  {"frame": 0, "grant": "Fireball Shard:5"},
  {"frame": 2, "button": "Goto_crafting"},
  {"frame": 90, "button": "SpellShard Fireball Shard"},
  {"frame": 100, "button": "SpellShardUnlockButton"},
  {"frame": 120, "button": "RewardClose"},
  {"frame": 130, "button": "CloseScreen"},
  {"frame": 210, "button": "Goto_shop"},
  {"frame": 320, "button": "ShopTab_Potion"},
  {"frame": 340, "button": "Product_potions_healing"},
  {"frame": 360, "button": "DialogYes"},
  {"frame": 420, "button": "PackClose"},
  {"frame": 440, "button": "CloseScreen"}
])";
constexpr const char* kBrew = R"([
  {"frame": 0, "grant": "Moonpetal:2"},
  {"frame": 0, "grant": "Glowcap:2"},
  {"frame": 2, "button": "Goto_brewing"},
  {"frame": 80, "drag": ["Ingredient_Moonpetal", "Cauldron"]},
  {"frame": 120, "drag": ["Ingredient_Glowcap", "Cauldron"]},
  {"frame": 160, "button": "BrewButton"},
  {"frame": 240, "button": "CloseScreen"}
])";
constexpr const char* kCraft = R"([
  {"frame": 0, "grant": "Fireball Shard:5"},
  {"frame": 2, "button": "Goto_crafting"},
  {"frame": 90, "button": "SpellShard Fireball Shard"},
  {"frame": 100, "button": "SpellShardUnlockButton"},
  {"frame": 120, "button": "RewardClose"},
  {"frame": 130, "button": "CloseScreen"}
])";
constexpr const char* kRename = R"([{"frame": 5, "text": "Bran"}, {"frame": 20, "button": "RenameConfirm"}])";

// Device A plays online (crafts Fireball, buys healing potions, runs the cellar); device B starts a new game
// offline, plays one way, then signs in to the same cloud; then A signs in again. Whatever B did, A ends with all
// it had plus what B gained on top of its starting kit, the crystals of both, and B's name only if B renamed.
TEST(TwoDeviceSim, TwoDevicesMeetingLoseNothingEitherPlayed) {
    struct Case {
        const char* name;
        std::vector<std::string> play;  // B's play, --data-dir B added; empty: B stays idle
        bool joined;                    // both changed the records, so the player is told of the join
    } cases[] = {
        {"idle", {}, false},
        {"brew", {"sim", "--scene", "Tower", "--script", "brew.json"}, true},
        {"buy", {"sim", "--scene", "Tower", "--script", RUNES_SOURCE_DIR "/content/scripts/shop.json"}, true},
        {"run", {"sim", "--run", "cellar", "--bot", "--seed", "8"}, true},
        {"craft", {"sim", "--scene", "Tower", "--script", "craft.json"}, true},
        {"rename", {"sim", "--scene", "Tower", "--open", "rename", "--script", "rename.json"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testing_app::TempDir();
        const std::string a = dir + "/A", b = dir + "/B", cloud = dir + "/C";
        Script(dir, "brew.json", kBrew);
        Script(dir, "craft.json", kCraft);
        Script(dir, "rename.json", kRename);
        const std::string aScript = Script(dir, "a.json", kCraftAndBuy);
        auto run = [&](std::vector<std::string> args, const std::string& device) {
            for (std::string& arg : args)
                if (arg.find('/') == std::string::npos && arg.size() > 5 && arg.ends_with(".json"))
                    arg = dir + "/" + arg;
            args.insert(args.begin() + 1, {"--data-dir", device});
            auto r = RunRunes(args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            return r;
        };
        run({"sim", "--cloud", cloud, "--frames", "300"}, a);
        run({"sim", "--scene", "Tower", "--script", aScript}, a);
        // Seeds whose two runs find fewer map fragments together than the next dungeon costs: the tower would
        // spend them on opening it, and the sum below would not hold.
        run({"sim", "--run", "cellar", "--bot", "--seed", "8"}, a);
        run({"sim", "--cloud", cloud, "--frames", "300"}, a);
        const eng::Json aBefore = SaveOf(a);
        ASSERT_EQ(Spells(aBefore).count("Fireball"), 1u) << "A learned Fireball";

        run({"sim", "--frames", "300"}, b);
        const eng::Json kit = SaveOf(b);
        if (!c.play.empty()) run(c.play, b);
        const eng::Json bPlayed = SaveOf(b);
        const eng::Json bSummary = FirstLineSummary(run({"sim", "--cloud", cloud, "--frames", "300"}, b));
        run({"sim", "--cloud", cloud, "--frames", "300"}, a);
        const eng::Json aAfter = SaveOf(a), bAfter = SaveOf(b);

        std::map<std::string, long> expected = Held(aBefore);
        for (const auto& [item, n] : Held(bPlayed)) expected[item] += n;
        for (const auto& [item, n] : Held(kit)) expected[item] -= n;
        std::erase_if(expected, [](const auto& e) { return e.second == 0; });
        EXPECT_EQ(Held(aAfter), expected);
        std::map<std::string, int> spells = Spells(aBefore);
        for (const auto& [spell, level] : Spells(bPlayed)) spells[spell] = std::max(spells[spell], level);
        EXPECT_EQ(Spells(aAfter), spells);
        EXPECT_EQ(aAfter["CrystalCurrency"], aBefore["CrystalCurrency"].get<int>() +
                                                 bPlayed["CrystalCurrency"].get<int>() -
                                                 kit["CrystalCurrency"].get<int>());
        // Both devices' fragments count; enough of them open the next dungeon as the tower starts, which spends
        // them all.
        const int fragments = aBefore["MapFragment"].get<int>() + bPlayed["MapFragment"].get<int>();
        if (aAfter["UnlockedStages"].get<int>() > aBefore["UnlockedStages"].get<int>()) {
            EXPECT_EQ(aAfter["UnlockedStages"], aBefore["UnlockedStages"].get<int>() + 1);
            EXPECT_GT(fragments, aBefore["MapFragment"].get<int>()) << "only the joined fragments open a dungeon";
            EXPECT_EQ(aAfter["MapFragment"], 0);
        } else {
            EXPECT_EQ(aAfter["MapFragment"], fragments);
        }
        EXPECT_EQ(aAfter["PlayerName"], std::string(c.name) == "rename" ? "Bran" : aBefore["PlayerName"]);
        EXPECT_EQ(bAfter["Inventory"], aAfter["Inventory"]) << "both devices hold the joined game";
        EXPECT_EQ(bAfter["UnlockedSpells"], aAfter["UnlockedSpells"]);
        if (c.joined)
            EXPECT_EQ(bSummary.value("saveNotice", ""),
                      "Two games were joined: what was played on this device and what the cloud held are both kept");
        else
            EXPECT_FALSE(bSummary.contains("saveNotice")) << bSummary.dump();
    }
}

}  // namespace
