/*
 * Checks the rest room: a heal by a rolled share of maximum health two seconds after the room
 * starts and, when online, the offer of an advertisement that repeats it. A test goes online first
 * if it needs to, enters the room with chosen health and roll, steps the time and presses buttons
 * by name. The advertising service here gives no answer by itself, so the test decides if and when
 * a show ends.
 */
#include <gtest/gtest.h>

#include "game/dungeon/AdManager.h"
#include "game/dungeon/RestEvent.h"
#include "game/progress/KeepAlive.h"
#include "services/AdvertisingService.h"
#include "tests/game/dungeon/RunFixture.h"

using testsupport::LogCapture;

namespace {

// An advertising service the test answers by hand.
class HandAdvertising : public svc::AdvertisingService {
public:
    void Initialize(const std::string&, bool) override {}
    bool IsInitialized() const override { return initialized; }
    bool IsReady(const std::string&) const override { return ready; }
    // Records the request and leaves it open; a result goes out when the test calls Finish, so the
    // state in between can be checked.
    void Show(const std::string& placementId) override { shown.push_back(placementId); }
    void Finish(svc::ShowResult result) { NotifyFinish(AdManager::RewardedID, result); }

    bool initialized = true;
    bool ready = true;
    std::vector<std::string> shown;
};

class RestEventTest : public runtest::RunFixture {
protected:
    // The rest room of a player with `health` of `maxHealth`, the roll forced to `roll`.
    void EnterRest(float maxHealth, float health, float roll) {
        StartRun({"Rest", "Battle"});
        // StartRun has just set the health to a million, and the room starts in the Frame below.
        // Health and roll have to go in between, so that the room finds them when it starts.
        player->maxHealth = maxHealth;
        player->health = health;
        world.random.ForceFloat(roll);
        Frame();  // the room starts
        rest = Event() ? Event()->GetComponent<RestEvent>() : nullptr;
        ASSERT_NE(rest, nullptr);
    }
    // Has to run before EnterRest, which loads the dungeon scene: KeepAlive carries the manager
    // across that load. The fixture's ReachabilityGuard puts the offline flag back afterwards.
    void GoOnline() {
        svc::NetworkReachability::SetOffline(false);
        advertising = std::make_unique<HandAdvertising>();
        eng::GameObject* holder = world.CreateObject("AdManager");
        holder->AddComponent<KeepAlive>();
        ads = &holder->AddComponent<AdManager>();
    }
    void TearDown() override {
        // Takes things down in the reverse order of GoOnline, the manager before the service. ads
        // is null in a test that stayed offline or has already cleaned up.
        if (ads) world.DestroyImmediate(&ads->gameObject());
        advertising.reset();
        RunFixture::TearDown();
    }
    float Bar() const { return rest->m_HealthFill->fillAmount(); }

    RestEvent* rest = nullptr;
    std::unique_ptr<HandAdvertising> advertising;
    AdManager* ads = nullptr;
};

TEST_F(RestEventTest, TheRollIsHealedAfterTwoSecondsAndTheAdvertisementHealsItAgainUpToTheMaximum) {
    GoOnline();
    EnterRest(10, 3, 0.5f);
    EXPECT_FLOAT_EQ(rest->HealthBack, 0.5f);
    EXPECT_FLOAT_EQ(Bar(), 0.3f);
    Seconds(1.9f);
    EXPECT_FLOAT_EQ(player->health, 3) << "not before m_WaitBeforeAd";
    Seconds(0.15f);
    // The roll is a share of the maximum: 3 + 0.5 x 10 = 8. The advertisement's second 5 would
    // make 13, which is why the later check expects 10.
    EXPECT_FLOAT_EQ(player->health, 8);
    EXPECT_TRUE(rest->GreaterHealParticle->activeSelf());
    Seconds(0.5f);
    EXPECT_NEAR(Bar(), 0.55f, 0.03f) << "the bar moves from 0.3 to 0.8 over one second";
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Bar(), 0.8f);
    EXPECT_FALSE(rest->GreaterHealParticle->activeSelf());

    Seconds(1.0f);
    ASSERT_TRUE(Shown("AcceptAd")) << "the question comes 4 s after the room started";
    EXPECT_FALSE(Shown("MoveOnButton"));
    EXPECT_FALSE(Shown("ExitButton"));
    Press("AcceptAd");
    EXPECT_EQ(advertising->shown, (std::vector<std::string>{AdManager::RewardedID}));
    advertising->Finish(svc::ShowResult::Finished);
    EXPECT_FLOAT_EQ(player->health, 10) << "the same roll again, capped at the maximum";
    EXPECT_TRUE(Shown("MoveOnButton"));
    EXPECT_TRUE(Shown("ExitButton"));
    EXPECT_FALSE(Shown("AcceptAd")) << "the question closes with its answer";
    EXPECT_TRUE(ads->AfterAdFinished.empty());
    EXPECT_TRUE(ads->AfterAdFailed.empty());
    Seconds(0.5f);
    EXPECT_NEAR(Bar(), 0.9f, 0.03f) << "then from 0.8 to 1.0";
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Bar(), 1.0f);

    Press("MoveOnButton");
    WaitForRoomChange();
    EXPECT_EQ(run->RoomCount, 1);
    EXPECT_TRUE(HudShown());
}

TEST_F(RestEventTest, TheMoonSitsAlongItsTrackByTheShareOfMaxHealing) {
    struct Case {
        float roll;
        float along;
    };
    // The end of the track stands for a roll of 0.5 and its start for 0, so the place is roll /
    // 0.5: 0.15 gives 0.3 and 0.325 gives 0.65.
    for (const Case& c : {Case{0.5f, 1.0f}, Case{0.15f, 0.3f}, Case{0.325f, 0.65f}}) {
        SCOPED_TRACE(c.roll);
        EnterRest(10, 5, c.roll);
        const eng::Vec2 from = rest->MinHealingPos->anchoredPosition, to = rest->MaxHealingPos->anchoredPosition;
        const eng::Vec2 at = rest->DarkMoon->anchoredPosition;
        EXPECT_NEAR(at.x, from.x + (to.x - from.x) * c.along, 0.01f);
        // anchoredPosition is measured from each element's own anchors, so matching numbers there
        // do not prove that the moon lies on the track; world positions do.
        const eng::Vec3 wFrom = rest->MinHealingPos->transform().position();
        const eng::Vec3 wTo = rest->MaxHealingPos->transform().position();
        EXPECT_NEAR(rest->DarkMoon->transform().position().x, wFrom.x + (wTo.x - wFrom.x) * c.along, 0.01f);
    }
}

TEST_F(RestEventTest, OfflineTheHealComesAloneWithTheWayOnAndNoQuestion) {
    EnterRest(10, 3, 0.2f);
    EXPECT_FALSE(HudShown());
    EXPECT_FALSE(Shown("ExitButton"));
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(player->health, 5);
    EXPECT_TRUE(Shown("MoveOnButton"));
    Seconds(3);
    EXPECT_FALSE(Shown("AcceptAd"));
    EXPECT_FLOAT_EQ(player->health, 5) << "a single heal";
}

TEST_F(RestEventTest, AnAdvertisementThatCannotBeWatchedGivesNoSecondHeal) {
    struct Case {
        const char* what;
        bool initialised;
        bool ready;
        int finish;  // -1: no notification; else the ShowResult
        bool wayOnAtOnce;
        const char* logLine;
    };
    const Case cases[] = {
        {"service not initialised", false, true, -1, true, nullptr},
        {"not ready", true, false, -1, false, "Rewarded Video is not ready try again"},
        {"skipped", true, true, static_cast<int>(svc::ShowResult::Skipped), false, nullptr},
        {"failed", true, true, static_cast<int>(svc::ShowResult::Failed), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GoOnline();
        advertising->initialized = c.initialised;
        advertising->ready = c.ready;
        EnterRest(10, 3, 0.5f);
        Seconds(4.1f);
        LogCapture log(true);
        Press("AcceptAd");
        if (c.finish >= 0) advertising->Finish(static_cast<svc::ShowResult>(c.finish));
        if (c.logLine) {
            EXPECT_EQ(log.CountContaining(c.logLine), 1u);
        }
        // The first heal alone gives 3 + 5 = 8; a second one would show as 10.
        EXPECT_FLOAT_EQ(player->health, 8);
        EXPECT_EQ(Shown("MoveOnButton"), c.wayOnAtOnce);
        EXPECT_EQ(Shown("ExitButton"), c.wayOnAtOnce);
        // In these cases the question stays open after the failure, and the way on appears once
        // the player declines.
        if (!c.wayOnAtOnce) {
            Press("DeclineAd");
            EXPECT_TRUE(Shown("MoveOnButton")) << "declining is the way on";
            EXPECT_TRUE(Shown("ExitButton"));
        }
        EXPECT_FLOAT_EQ(player->health, 8);
        // GoOnline makes a new manager and service for each case, so the old pair goes now.
        // Clearing ads keeps TearDown from destroying the object a second time.
        world.DestroyImmediate(&ads->gameObject());
        ads = nullptr;
        advertising.reset();
    }
}

}  // namespace

// The rest is taken under the open night sky: the dungeon's room is hidden while it lasts, and the next room of
// the run stands in its own walls again.
TEST_F(RestEventTest, TheRoomsWallsStandAsideForTheNightSkyAndComeBackWithTheNextRoom) {
    EnterRest(10, 5, 0.5f);
    eng::GameObject* room = run->SpawnedDungeonRoom.get();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->activeSelf());
    EXPECT_EQ(world.renderSettings.skybox.name, "sky_rest");
    Seconds(2.1f);
    Press("MoveOnButton");
    Seconds(3);
    ASSERT_EQ(run->RoomCount, 1);
    // Read again after the change, because the run now holds the next room and the earlier pointer
    // belongs to the one before.
    eng::GameObject* next = run->SpawnedDungeonRoom.get();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(world.renderSettings.skybox.name, set->SkyboxMaterial);
}
