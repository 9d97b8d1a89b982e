#include <gtest/gtest.h>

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

}  // namespace
