#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/catalogue/DataManager.h"
#include "game/ui/SaveNoticeBanner.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/services/TestSupport.h"

using progresstest::GameRun;
using testsupport::TempDir;

namespace {

// The player earns on a phone and a tablet while both are offline; once each has been online the crystals
// are the sum of both and the name is the one given last.
TEST(TwoDeviceTest, OfflineCrystalsAddUpAcrossDevicesAndTheLaterNameWins) {
    TempDir dir;
    const std::string phone = dir.Sub("phone"), tablet = dir.Sub("tablet"), cloud = dir.Sub("cloud.db");
    const std::string offline = dir.Sub("unreachable/cloud.db");
    int64_t now = 1'700'000'000'000;
    auto play = [&](const std::string& device, const std::string& cloudPath, auto&& actions) {
        GameRun game(device, cloudPath);
        game.clockMs = now;
        game.Settle();
        actions(game);
        game.Frames(2);
        now = game.clockMs + 1000;
    };
    play(phone, offline, [](GameRun& g) {
        g.profile().AddCrystals(50);
        g.profile().UpdatePlayerName("Ayla");
    });
    play(tablet, offline, [](GameRun& g) {
        g.profile().AddCrystals(30);
        g.profile().RemoveCrystals(5);
        g.profile().UpdatePlayerName("Bran");
    });
    auto nothing = [](GameRun&) {};
    play(phone, cloud, nothing);
    play(tablet, cloud, nothing);
    for (const std::string& device : {phone, tablet}) {
        GameRun game(device, cloud);
        game.clockMs = now;
        game.Settle();
        EXPECT_TRUE(game.service->IsSignedIn());
        EXPECT_EQ(game.profile().CrystalCount, 200 + 50 + 30 - 5) << device;
        EXPECT_EQ(game.profile().PlayerName, "Bran") << device;
    }
}

// A new phone's welcome answered with the name it offers (the player signs in later) renames nobody: the name
// given on the tablet before is the one both hold once the phone reaches the cloud.
TEST(TwoDeviceTest, ANewDeviceKeepingTheOfferedNameDoesNotUndoTheNameInTheCloud) {
    TempDir dir;
    const std::string phone = dir.Sub("phone"), tablet = dir.Sub("tablet"), cloud = dir.Sub("cloud.db");
    int64_t now = 1'700'000'000'000;
    {
        GameRun game(tablet, cloud, "tablet");
        game.clockMs = now;
        game.Settle();
        game.profile().UpdatePlayerName("Bran");
        game.Frames(2);
        now = game.clockMs + 60'000;
    }
    {
        GameRun game(phone, dir.Sub("unreachable/cloud.db"), "phone");
        game.clockMs = now;
        game.Settle();
        game.profile().UpdatePlayerName(game.profile().PlayerName);
        game.Frames(2);
        now = game.clockMs + 60'000;
    }
    for (const std::string& device : {phone, tablet}) {
        GameRun game(device, cloud, device == phone ? "phone" : "tablet");
        game.clockMs = now;
        game.Settle();
        ASSERT_TRUE(game.service->IsSignedIn());
        EXPECT_EQ(game.profile().PlayerName, "Bran") << device;
        now = game.clockMs + 1000;
    }
}

// The player's game lives in the cloud from the tablet; a new phone first starts offline, which begins a new game
// there. Once the phone reaches the cloud it holds the tablet's game: its starting kit replaced nothing.
TEST(TwoDeviceTest, ANewGameStartedOfflineGivesWayToTheGameInTheCloud) {
    TempDir dir;
    const std::string phone = dir.Sub("phone"), tablet = dir.Sub("tablet"), cloud = dir.Sub("cloud.db");
    int64_t now = 1'700'000'000'000;
    size_t tabletSpells = 0, tabletPotions = 0;
    {
        GameRun game(tablet, cloud, "tablet");
        game.clockMs = now;
        game.Settle();
        game.profile().UpdatePlayerName("Bran");
        game.inventory().RemoveFromInventory(game.inventory().InventoryData.PotionInventory.front());
        tabletSpells = game.spells().spellInventory.UnlockedSpells.size();
        tabletPotions = game.inventory().InventoryData.PotionInventory.size();
        game.Frames(2);
        now = game.clockMs + 60'000;
    }
    {
        GameRun game(phone, dir.Sub("unreachable/cloud.db"), "phone");
        game.clockMs = now;
        game.Settle();
        EXPECT_EQ(game.profile().PlayerName, "Apprentice") << "offline, the phone starts a game of its own";
        EXPECT_EQ(game.inventory().InventoryData.PotionInventory.size(), tabletPotions + 1);
        now = game.clockMs + 60'000;
    }
    GameRun game(phone, cloud, "phone");
    game.clockMs = now;
    game.Settle();
    ASSERT_TRUE(game.service->IsSignedIn());
    EXPECT_EQ(game.profile().PlayerName, "Bran");
    EXPECT_EQ(game.inventory().InventoryData.PotionInventory.size(), tabletPotions);
    EXPECT_EQ(game.spells().spellInventory.UnlockedSpells.size(), tabletSpells);
    GameRun again(tablet, cloud, "tablet");
    again.clockMs = game.clockMs + 1000;
    again.Settle();
    EXPECT_EQ(again.profile().PlayerName, "Bran") << "the cloud still holds the tablet's game";
    EXPECT_EQ(again.inventory().InventoryData.PotionInventory.size(), tabletPotions);
}

int HeldCount(GameRun& game, const std::string& item) {
    for (const ItemSave& e : game.inventory().InventorySave.IngredientInventory)
        if (e.ID == item) return e.count;
    return 0;
}

std::shared_ptr<InventoryItem> Catalogue(const std::string& item) { return DataManager::Instance()->GetItem(item); }

// The join is told to the player on screen, like every other line about the save.
TEST(TwoDeviceTest, JoiningTwoGamesIsToldOnScreen) {
    TempDir dir;
    const std::string cloud = dir.Sub("cloud.db");
    int64_t now = 1'700'000'000'000;
    {
        GameRun tablet(dir.Sub("tablet"), cloud, "tablet");
        tablet.clockMs = now;
        tablet.Settle();
        tablet.inventory().AddItemToInventory(Catalogue("Moonpetal"), 3);
        tablet.Frames(2);
        now = tablet.clockMs + 1000;
    }
    {
        GameRun phone(dir.Sub("phone"), dir.Sub("unreachable/cloud.db"), "phone");
        phone.clockMs = now;
        phone.Settle();
        phone.inventory().AddItemToInventory(Catalogue("Glowcap"), 2);
        phone.Frames(2);
        now = phone.clockMs + 1000;
    }
    GameRun phone(dir.Sub("phone"), cloud, "phone");
    phone.clockMs = now;
    phone.Settle();
    eng::GameObject* banner = phone.world.FindObject(SaveNoticeBanner::kObjectName);
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->GetComponentInChildren<eng::Text>(), nullptr);
    EXPECT_EQ(banner->GetComponentInChildren<eng::Text>()->text, svc::CloudSaveService::kJoinedNotice);
    EXPECT_EQ(HeldCount(phone, "Moonpetal"), 3);
    EXPECT_EQ(HeldCount(phone, "Glowcap"), 2);
}

}  // namespace
