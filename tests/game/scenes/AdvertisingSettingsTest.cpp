/*
 * Checks how the content's advertising section becomes an AdvertisingSettings and how that is put
 * to use. The fixture writes a changed copy of the shipped content and loads it; Read then turns
 * the section into values, and ApplyTo hands them to an AdManager and to the network reachability.
 * One test follows good values all the way through, the other gives malformed ones and expects a
 * log line and the default for each. The ad ids and the reachability are static, so a test that
 * applies settings must put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/dungeon/AdManager.h"
#include "game/scenes/AdvertisingSettings.h"
#include "services/NetworkReachability.h"
#include "tests/services/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The game's content with its advertising settings replaced.
class AdvertisingSettingsTest : public ::testing::Test {
protected:
    // Works on a copy in the temporary folder, so the shipped settings.json is left as it is. The
    // whole advertising section is replaced, so a key a test leaves out is absent rather than
    // shipped. The return type is void because the ASSERT macros need it.
    void Load(const eng::Json& advertising) {
        const fs::path folder = fs::path(dir.path()) / "content";
        fs::copy(ContentDatabase::DefaultFolder(), folder, fs::copy_options::recursive);
        std::ifstream in(folder / "settings.json");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto settings = eng::JsonParse(text);
        ASSERT_TRUE(settings);
        (*settings)["advertising"] = advertising;
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before content.Load reads it.
        std::ofstream(folder / "settings.json") << eng::JsonDump(*settings);
        ASSERT_TRUE(content.Load(folder.string()));
    }
    testsupport::TempDir dir;
    ContentDatabase content;
};

TEST_F(AdvertisingSettingsTest, TheSettingsReachTheManagerTheServiceAndTheReachability) {
    Load(eng::Json::parse(R"({"GameId": "tower-7", "Interstitial": "Between", "Rewarded": "Reward",
        "TestMode": false, "NetworkReachable": false, "PlacementsReady": false, "InitializationFails": true,
        "SkipAfterSeconds": 3, "InterstitialSeconds": 8, "RewardedSeconds": 20,
        "HouseAds": [{"Product": "potions_healing", "Line": "For the road"}]})"));
    const AdvertisingSettings s = AdvertisingSettings::Read(content);
    EXPECT_EQ(s.local.interstitialPlacement, "Between");
    EXPECT_EQ(s.local.rewardedPlacement, "Reward");
    EXPECT_FALSE(s.local.placementsReady);
    EXPECT_TRUE(s.local.initializationFails);
    EXPECT_FLOAT_EQ(s.local.skipAfterSeconds, 3);
    EXPECT_FLOAT_EQ(s.local.interstitialSeconds, 8);
    EXPECT_FLOAT_EQ(s.local.rewardedSeconds, 20);
    ASSERT_EQ(s.local.houseAds.size(), 1u);
    // The card shows the shop's own picture and name for the product.
    EXPECT_EQ(s.local.houseAds[0].picture, content.Product("potions_healing")->StorePicture);
    EXPECT_EQ(s.local.houseAds[0].title, content.Product("potions_healing")->StoreTitle);
    EXPECT_EQ(s.local.houseAds[0].line, "For the road");

    // Kept so that the last line can restore it: ApplyTo changes this process-wide setting, which
    // later tests would otherwise inherit.
    const bool reachable = svc::NetworkReachability::setting();
    eng::World world;
    AdManager& manager = world.CreateObject("AdManager")->AddComponent<AdManager>();
    s.ApplyTo(manager);
    EXPECT_EQ(AdManager::GameID, "tower-7");
    EXPECT_EQ(AdManager::InterstitialID, "Between");
    EXPECT_EQ(AdManager::RewardedID, "Reward");
    EXPECT_FALSE(manager.TestMode);
    EXPECT_FALSE(svc::NetworkReachability::InternetReachable());
    // Applying default settings replaces the static ids set above. It comes before SetSetting
    // because ApplyTo writes the reachability too.
    AdvertisingSettings{}.ApplyTo(manager);
    svc::NetworkReachability::SetSetting(reachable);
}

TEST_F(AdvertisingSettingsTest, ValuesOfTheWrongFormAreLoggedAndKeepTheirDefaults) {
    Load(eng::Json::parse(R"({"GameId": 7, "TestMode": "yes", "SkipAfterSeconds": -1, "RewardedSeconds": 1e9,
        "HouseAds": [{"Product": "no_such_product"}, {"Line": "no product"}, {"Product": "familiars"}]})"));
    // Capture starts after Load, so the counts below cover what Read logs and not the loading of
    // the content.
    testsupport::LogCapture log;
    const AdvertisingSettings s = AdvertisingSettings::Read(content);
    const AdvertisingSettings defaults;
    EXPECT_EQ(s.GameID, defaults.GameID);
    EXPECT_EQ(s.TestMode, defaults.TestMode);
    EXPECT_FLOAT_EQ(s.local.skipAfterSeconds, defaults.local.skipAfterSeconds);
    EXPECT_FLOAT_EQ(s.local.rewardedSeconds, defaults.local.rewardedSeconds);
    ASSERT_EQ(s.local.houseAds.size(), 1u) << "entries naming no product are left out";
    EXPECT_EQ(s.local.houseAds[0].title, content.Product("familiars")->StoreTitle);
    // House ads are named by their place in the file: entries 0 and 1 are refused, and entry 2,
    // the familiars, becomes houseAds[0] in the result.
    for (const char* key : {"GameId", "TestMode", "SkipAfterSeconds", "RewardedSeconds", "HouseAds[0]", "HouseAds[1]"})
        EXPECT_EQ(log.CountContaining(std::string("advertising.") + key), 1u) << key;
}

}  // namespace
