/*
 * Drives the advertisement manager against a scripted service and checks what each outcome does to
 * its callback lists, to the profile's stamina and to the cloud value. The fixture creates the
 * profile, the service and the manager, then runs a frame so that the manager starts. Outcomes
 * arrive through the service or by calling the manager directly, and the recorded names show which
 * lists ran and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dungeon/AdManager.h"
#include "services/NetworkReachability.h"
#include "tests/game/dungeon/ScriptedAdvertising.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/services/ReachabilityGuard.h"

using dungeontest::ScriptedAdvertising;
using testsupport::LogCapture;

using testsupport::ReachabilityGuard;

namespace {

class AdManagerTest : public progresstest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        profile = &Manager<PlayerDataManager>("PlayerDataManager");
        // The service and the game identifier must be in place before the frame below, because the
        // manager initialises the service with them when it starts.
        ads = std::make_unique<ScriptedAdvertising>();
        AdManager::GameID = "test-game";
        manager = &Manager<AdManager>("AdManager");
        Frame();  // Start: listener and initialisation
    }
    void TearDown() override {
        // The manager goes first, with a frame to complete its removal, while the service it
        // listens to still exists. It must point to a live manager here, so a test that destroys
        // it has to create another.
        world.Destroy(&manager->gameObject());
        Frame();
        ads.reset();
        ProgressTest::TearDown();
    }
    // Each list records its calls into `calls` under its name.
    void RecordAll() {
        // Callbacks are added to whatever a list already holds, so a second call without clearing
        // would record each name twice.
        manager->AfterAdFinished.push_back([this] { calls.push_back("finished"); });
        manager->AfterAdSkipped.push_back([this] { calls.push_back("skipped"); });
        manager->AfterAdFailed.push_back([this] { calls.push_back("failed"); });
    }

    ReachabilityGuard reachability;
    PlayerDataManager* profile = nullptr;
    std::unique_ptr<ScriptedAdvertising> ads;
    AdManager* manager = nullptr;
    std::vector<std::string> calls;
};

TEST_F(AdManagerTest, EveryResultSetsTheStaminaRunsItsListAndEmptiesTheFinishedAndSkippedLists) {
    struct Case {
        svc::ShowResult result;
        int stamina;
        std::vector<std::string> calls;
    };
    // Finished and skipped both end with a stamina of 2, but a skipped advertisement runs no
    // callback of the finished list. A failed one leaves the 5 alone and runs nothing, yet the
    // finished and skipped lists are emptied all the same.
    const Case cases[] = {
        {svc::ShowResult::Finished, 2, {"finished"}},
        {svc::ShowResult::Skipped, 2, {"skipped"}},
        {svc::ShowResult::Failed, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(svc::ShowResultName(c.result));
        calls.clear();
        // The failure list outlives each case, so without this reset the second case would find
        // two entries in it instead of one.
        manager->AfterAdFinished = {};
        manager->AfterAdSkipped = {};
        manager->AfterAdFailed = {};
        // AddStamina sets the count and does not add to it: the second case ends at 2, and the
        // third still expects 5, not 7.
        profile->AddStamina(5);
        RecordAll();
        // Through the service's notification, as a real advertisement ends.
        ads->Finish(AdManager::RewardedID, c.result);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(profile->StaminaCount, c.stamina);
        EXPECT_EQ(CloudVariables::Stamina(), c.stamina);
        EXPECT_TRUE(manager->AfterAdFinished.empty());
        EXPECT_TRUE(manager->AfterAdSkipped.empty());
        ASSERT_EQ(manager->AfterAdFailed.size(), 1u) << "the failure list is not the finish notification's";
    }
}

TEST_F(AdManagerTest, CallbacksRunInTheOrderAddedEvenWhenOneClearsTheLists) {
    // This callback clears the list it is being called from and then still uses its captured
    // pointer. The manager therefore has to run callbacks that outlive the clearing, such as a
    // copy of the list, or the second one would be lost.
    manager->AfterAdFinished.push_back([this] {
        calls.push_back("first");
        // The rest room's reward clears both lists from inside the call.
        manager->AfterAdFinished = {};
        manager->AfterAdFailed = {};
    });
    manager->AfterAdFinished.push_back([this] { calls.push_back("second"); });
    manager->OnAdFinish(AdManager::InterstitialID, svc::ShowResult::Finished);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(manager->AfterAdFinished.empty());
}

TEST_F(AdManagerTest, AnErrorSetsTheStaminaToOneAndWithoutAProfileChangesNothing) {
    // Starting from 0 makes the 1 set by the error visible.
    profile->AddStamina(0);
    ads->Error("no fill");
    EXPECT_EQ(profile->StaminaCount, 1);
    EXPECT_EQ(CloudVariables::Stamina(), 1);

    // From here on the profile pointer is dangling, so only the cloud value is checked.
    world.Destroy(&profile->gameObject());
    Frame();
    RecordAll();
    manager->OnAdError("no fill");
    manager->OnAdFinish(AdManager::InterstitialID, svc::ShowResult::Finished);
    // All three lists were filled, so a lone "finished" also shows that an error runs none of
    // them. The cloud value stays at 1, where a finish with a profile would have made it 2.
    EXPECT_EQ(calls, std::vector<std::string>{"finished"}) << "the callbacks run even without a profile";
    EXPECT_EQ(CloudVariables::Stamina(), 1);
}

TEST_F(AdManagerTest, ShowingAsksTheServiceOnlyWhenItIsInitialisedAndThePlacementReady) {
    RecordAll();
    {
        SCOPED_TRACE("not initialised: the failure list runs, nothing is shown");
        manager->ShowAd();
        manager->ShowRewardedAd();
        EXPECT_EQ(calls, (std::vector<std::string>{"failed", "failed"}));
        EXPECT_TRUE(ads->shown.empty());
        EXPECT_EQ(manager->AfterAdFailed.size(), 1u) << "invoking does not empty the list";
    }
    calls.clear();
    ads->initialized = true;
    {
        SCOPED_TRACE("initialised, nothing ready");
        LogCapture log(true);
        manager->ShowAd();
        // A placement that is not ready is no failure, so no callback runs; only the rewarded
        // request leaves a line in the log.
        EXPECT_TRUE(log.lines.empty());
        manager->ShowRewardedAd();
        EXPECT_EQ(log.lines, std::vector<std::string>{AdManager::kRewardedNotReady});
        EXPECT_TRUE(ads->shown.empty());
        EXPECT_TRUE(calls.empty());
    }
    {
        SCOPED_TRACE("both ready: each asks for its own placement");
        ads->ready = {AdManager::InterstitialID, AdManager::RewardedID};
        manager->ShowAd();
        manager->ShowRewardedAd();
        EXPECT_EQ(ads->shown, (std::vector<std::string>{"Interstitial_Android", "Rewarded_Android"}));
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(AdManagerTest, StartingInitialisesWithTheGameIdentifierOnlyWhenOnline) {
    // This is the initialisation from the fixture's own frame, made in test mode.
    EXPECT_EQ(ads->initializations, std::vector<std::string>{"test-game test"});
    EXPECT_FALSE(manager->isInitialized());
    ads->initialized = true;
    EXPECT_TRUE(manager->isInitialized());

    // Set before the second manager starts, so that its first frame already finds no connection.
    svc::NetworkReachability::SetOffline(true);
    AdManager& offline = Manager<AdManager>("Offline AdManager");
    offline.TestMode = false;
    Frame();
    EXPECT_EQ(ads->initializations.size(), 1u) << "offline, the service is not initialised";
    svc::NetworkReachability::SetOffline(false);
    // The frame above has already used up the automatic start, so the initialisation is asked for
    // by hand.
    offline.Initialize();
    EXPECT_EQ(ads->initializations.back(), "test-game live");
    world.Destroy(&offline.gameObject());
}

TEST_F(AdManagerTest, TheTestSwitchesAskForExactlyOneAdvertisementEach) {
    ads->initialized = true;
    ads->ready = {AdManager::InterstitialID, AdManager::RewardedID};
    manager->test = true;
    // Three frames and not one: a switch that stayed on would ask again in the later frames and
    // lengthen the list.
    Frames(3);
    EXPECT_EQ(ads->shown, std::vector<std::string>{"Rewarded_Android"});
    EXPECT_FALSE(manager->test);
    manager->testtwo = true;
    Frames(3);
    EXPECT_EQ(ads->shown, (std::vector<std::string>{"Rewarded_Android", "Interstitial_Android"}));
}

TEST_F(AdManagerTest, ARemovedManagerHearsNothingMore) {
    RecordAll();
    world.Destroy(&manager->gameObject());
    Frame();
    // A manager that still listened would turn this 5 into 2.
    profile->AddStamina(5);
    ads->Finish(AdManager::InterstitialID, svc::ShowResult::Finished);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(profile->StaminaCount, 5);
    manager = &Manager<AdManager>("AdManager");  // for TearDown
}

}  // namespace
