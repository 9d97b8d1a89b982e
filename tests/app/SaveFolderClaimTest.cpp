#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Json.h"
#include "services/SaveFolderLock.h"
#include "tests/app/RunProcess.h"
#include "tests/app/SavedState.h"

using testing_app::RunRunes;
using testing_app::PotionsHeld;
using testing_app::Slurp;
using testing_app::SaveOf;

namespace {

int Crystals(const eng::Json& save) { return save["CrystalCurrency"].get<int>(); }
int Shards(const eng::Json& save) {
    int n = 0;
    if (save["Inventory"].is_object())
        for (const eng::Json& e : save["Inventory"]["SpellShardInventory"]) n += e["count"].get<int>();
    return n;
}

// The price and pack size of a shop product, as the content gives them.
struct Product {
    int price = 0;
    int count = 0;
};
Product ProductOf(const std::string& id) {
    auto shop = eng::JsonParse(Slurp(RUNES_SOURCE_DIR "/content/shop.json"));
    if (shop)
        for (const eng::Json& p : (*shop)["products"])
            if (p["ProductID"] == id)
                return {static_cast<int>(p["CrystalBuyPrice"].get<float>()),
                        p["ProductAction"]["ItemCountInBundle"].get<int>()};
    ADD_FAILURE() << "no product " << id << " in the shop's content";
    return {};
}

// A tower script that buys one product from a shop tab.
std::string BuyScript(const std::string& dir, const std::string& tab, const std::string& product) {
    const std::string path = dir + "/buy_" + product + ".json";
    eng::Json script = eng::Json::array();
    const std::pair<int, std::string> presses[] = {{10, "Goto_shop"},  {120, tab},         {140, "Product_" + product},
                                                   {160, "DialogYes"}, {220, "PackClose"}, {360, "CloseScreen"}};
    for (const auto& [frame, button] : presses) script.push_back({{"frame", frame}, {"button", button}});
    std::ofstream(path) << eng::JsonDump(script);
    return path;
}

size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

// Two shop visits on one save at once used to both read the same crystals and inventory, and the one that saved
// last wrote over the other's purchase (charged for one pack, holding the other). A second game on a held save is
// now refused before it reads anything, naming the one that holds it; the first's purchase is whole.
TEST(SaveFolderClaim, ASecondGameOnAHeldSaveIsRefusedAndTheFirstLosesNothing) {
    const std::string dir = testing_app::TempDir();
    const std::string scripts = testing_app::TempDir();
    const std::string potions = BuyScript(scripts, "ShopTab_Potion", "potions_healing");
    const std::string shards = BuyScript(scripts, "ShopTab_Spellshards", "shards_small");
    const Product potionPack = ProductOf("potions_healing");
    const Product shardPack = ProductOf("shards_small");
    ASSERT_EQ(0, RunRunes({"sim", "--data-dir", dir, "--frames", "300"}).exitCode);
    const eng::Json before = SaveOf(dir);

    // The first game plays half an hour of frames, so there is time to find it holding the save; it is then held still
    // while the others try, so the test does not depend on how fast it plays.
    testing_app::RunesInBackground first(
        {"sim", "--data-dir", dir, "--scene", "Tower", "--script", potions, "--frames", "108000"});
    const std::string holder = "runes sim --scene Tower, process " + std::to_string(first.pid());
    const std::string lockPath = dir + "/" + svc::SaveFolderLock::kFileName;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Slurp(lockPath).find(holder) == std::string::npos && first.Running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(std::string::npos, Slurp(lockPath).find(holder)) << "the first game names itself in the lock";
    ASSERT_EQ(0, kill(first.pid(), SIGSTOP));

    const std::vector<std::vector<std::string>> seconds = {
        {"sim", "--data-dir", dir, "--scene", "Tower", "--script", shards},
        {"sim", "--data-dir", dir, "--frames", "300"},
        {"sim", "--data-dir", dir, "--run", "cellar", "--bot"},
#if RUNES_HAVE_SDL
        {"play", "--data-dir", dir},  // refused before a window opens
#endif
    };
    for (const auto& args : seconds) {
        auto second = RunRunes(args);
        EXPECT_EQ(1, second.exitCode) << Joined(args) << ": " << second.err;
        EXPECT_EQ(1u, LineCount(second.err)) << "one line: " << second.err;
        EXPECT_NE(std::string::npos, second.err.find("in use by " + holder)) << second.err;
        EXPECT_EQ("", second.out);
    }
    ASSERT_EQ(0, kill(first.pid(), SIGCONT));
    auto firstResult = first.Wait();
    ASSERT_EQ(0, firstResult.exitCode) << firstResult.err;

    const eng::Json afterFirst = SaveOf(dir);
    EXPECT_EQ(Crystals(before) - potionPack.price, Crystals(afterFirst));
    EXPECT_EQ(PotionsHeld(before) + potionPack.count, PotionsHeld(afterFirst)) << "what was paid for is held";
    EXPECT_EQ(Shards(before), Shards(afterFirst));

    // Once the first has ended the save is free again, with nothing of the first's left holding it.
    auto again = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", shards});
    ASSERT_EQ(0, again.exitCode) << again.err;
    const eng::Json afterBoth = SaveOf(dir);
    EXPECT_EQ(Crystals(before) - potionPack.price - shardPack.price, Crystals(afterBoth));
    EXPECT_EQ(PotionsHeld(before) + potionPack.count, PotionsHeld(afterBoth));
    EXPECT_EQ(Shards(before) + shardPack.count, Shards(afterBoth));
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(scripts);
}

// The folder the player's own game saves in, set up for one test through XDG_DATA_HOME, with the system's
// temporary folder of its own so that what a simulation leaves there can be seen.
class PlayersOwnSave : public ::testing::Test {
protected:
    void SetUp() override {
        root = testing_app::TempDir();
        std::filesystem::create_directories(root + "/tmp");
        environment = {"XDG_DATA_HOME=" + root + "/xdg", "TMPDIR=" + root + "/tmp"};
        own = root + "/xdg/runes";
        grant = root + "/grant.json";
        std::ofstream(grant) << R"([{"frame": 0, "grant": "Crystals:100000"}])";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    testing_app::ProcessResult Runes(const std::vector<std::string>& args) { return RunRunes(args, "", environment); }
    bool TmpIsEmpty() const { return std::filesystem::is_empty(root + "/tmp"); }

    std::string root, own, grant;
    std::vector<std::string> environment;
};

// Each form of `runes sim` that plays a saved game used to write the player's real save when given no folder,
// grants included; now each plays on a scratch folder that is gone when it ends.
TEST_F(PlayersOwnSave, ASimulationWithoutADataDirPlaysOnAScratchFolderItRemoves) {
    const std::string cloud = root + "/cloud.db";
    struct Case {
        std::vector<std::string> args;
        const char* shows;  // a part of the output that says the simulation really played
    } cases[] = {
        {{"sim", "--scene", "Tower", "--script", grant}, "\"grants\":1"},
        {{"sim", "--run", "cellar", "--bot", "--seed", "3"}, "\"outcome\":"},
        {{"sim", "--cloud", cloud, "--frames", "300"}, "\"IsInitialized\":true"},
    };
    for (const Case& c : cases) {
        auto r = Runes(c.args);
        EXPECT_EQ(0, r.exitCode) << Joined(c.args) << ": " << r.err;
        EXPECT_NE(std::string::npos, r.out.find(c.shows)) << r.out;
        EXPECT_FALSE(std::filesystem::exists(own)) << Joined(c.args) << " touched the player's own save";
        EXPECT_TRUE(TmpIsEmpty()) << Joined(c.args) << " left its scratch folder behind";
    }
    EXPECT_TRUE(std::filesystem::exists(cloud)) << "a cloud that is named is still the cloud";
}

// A grant is a developer's shortcut: on the player's own folder it is refused before anything is read or
// written, however the folder is spelled.
TEST_F(PlayersOwnSave, AScriptThatGrantsIsRefusedOnThePlayersOwnFolder) {
    std::filesystem::create_directories(root + "/xdg");
    std::filesystem::create_symlink(root + "/xdg", root + "/link");
    for (const std::string& spelling : {own, own + "/", root + "/tmp/../xdg/runes", root + "/link/runes"}) {
        auto r = Runes({"sim", "--data-dir", spelling, "--scene", "Tower", "--script", grant});
        EXPECT_EQ(2, r.exitCode) << spelling << ": " << r.err;
        EXPECT_EQ(1u, LineCount(r.err)) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("grants")) << r.err;
        EXPECT_FALSE(std::filesystem::exists(own + "/cloudsave.db")) << spelling;
    }
    // Named outright, the player's folder is played on as asked when nothing is granted.
    auto plain = Runes({"sim", "--data-dir", own, "--scene", "Tower", "--frames", "5"});
    EXPECT_EQ(0, plain.exitCode) << plain.err;
    EXPECT_TRUE(std::filesystem::exists(own + "/cloudsave.db"));
}

}  // namespace
