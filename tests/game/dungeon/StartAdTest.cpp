#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/dungeon/AdManager.h"
#include "game/dungeon/StartAd.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/AdvertisingSettings.h"
#include "game/scenes/IntermediateAdScene.h"
#include "services/LocalAdvertising.h"
#include "tests/game/dungeon/ScriptedAdvertising.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

// The map's side of an advertisement before a run: it fills the lists in the tower, then loads the
// advertisement's scene; the tower and everything in it are gone by the time the callbacks run.
class IntermediateAdTest : public progresstest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        const ContentDatabase& content = ContentDatabase::Game();
        settings = AdvertisingSettings::Read(content);
        settings.local.placementsReady = PlacementsReady();
        ads = std::make_unique<svc::LocalAdvertising>(world, settings.local);
        profile = &Manager<PlayerDataManager>("PlayerDataManager");
        settings.ApplyTo(Manager<AdManager>("AdManager"));
        IntermediateAdScene::Register(world, content);
        world.RegisterScene(scenes::kTower, [](eng::World& w) { w.CreateObject("Map"); });
        world.LoadSceneNow(scenes::kTower);
        Frame();  // the manager starts and asks the service to initialise
        Frame();
        profile->AddStamina(-1);
    }
    void TearDown() override {
        ads.reset();
        ProgressTest::TearDown();
    }
    virtual bool PlacementsReady() const { return true; }
    void FillListsAsTheMapDoes() {
        AdManager& m = *AdManager::Instance();
        auto log = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
        m.AfterAdFinished.push_back(log("reset"));
        m.AfterAdFinished.push_back(log("start run"));
        m.AfterAdSkipped.push_back(log("reset"));
        m.AfterAdSkipped.push_back(log("start run"));
        m.AfterAdFailed.push_back(log("start run"));
        m.AfterAdFailed.push_back(log("ad failed"));
    }
    void OpenTheAdvertisement() {
        FillListsAsTheMapDoes();
        world.LoadScene(scenes::kIntermediateAd);
        Frame();  // the load
        Frame();  // StartAd starts
        EXPECT_EQ(world.FindObject("Map"), nullptr);
    }
    // Presses a control of the card by name, as a script's button entry does, once it is there.
    bool PressWhenShown(const char* name, int mostFrames) {
        for (int i = 0; i < mostFrames; ++i) {
            if (eng::Button* b = eng::UIHitTest::FindButton(world, name)) {
                const bool clicked = b->Click();
                Frame();  // the finish goes out at the frame's end
                return clicked;
            }
            Frame();
        }
        return false;
    }

    AdvertisingSettings settings;
    std::unique_ptr<svc::LocalAdvertising> ads;
    PlayerDataManager* profile = nullptr;
    std::vector<std::string> calls;
};

TEST_F(IntermediateAdTest, TheSceneShowsTheInterstitialAtOnceAndClosingItRunsTheMapsCallbacks) {
    ASSERT_TRUE(AdManager::Instance()->isInitialized());
    OpenTheAdvertisement();
    ASSERT_NE(ads->card(), nullptr);
    EXPECT_EQ(ads->card()->placementId, AdManager::InterstitialID);
    EXPECT_TRUE(calls.empty());
    // Watched to the end: the skip control goes with the countdown and the close control takes its place.
    const int length = static_cast<int>(settings.local.interstitialSeconds * 60) + 2;
    ASSERT_TRUE(PressWhenShown(svc::LocalAdvertising::kCloseButton, length + 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "start run"}));
    EXPECT_EQ(profile->StaminaCount, 2);
    EXPECT_TRUE(AdManager::Instance()->AfterAdFinished.empty());
    EXPECT_EQ(ads->card(), nullptr);
}

TEST_F(IntermediateAdTest, SkippingTheInterstitialAlsoStartsTheRunWithStaminaTwo) {
    OpenTheAdvertisement();
    ASSERT_TRUE(PressWhenShown(svc::LocalAdvertising::kSkipButton, 60 * 60));
    EXPECT_GE(ads->shows(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "start run"}));
    EXPECT_EQ(profile->StaminaCount, 2);
    EXPECT_EQ(AdManager::Instance()->AfterAdFailed.size(), 2u) << "the failure list stays for the next request";
}

TEST_F(IntermediateAdTest, WithTheServiceNeverInitialisedTheFailureCallbacksRunWhenTheSceneStarts) {
    ads.reset();  // no service at all: offline at start-up, or it never answered
    OpenTheAdvertisement();
    EXPECT_EQ(calls, (std::vector<std::string>{"start run", "ad failed"}));
    EXPECT_EQ(profile->StaminaCount, -1) << "a failure leaves the stamina as the map set it";
}

class IntermediateAdNotReadyTest : public IntermediateAdTest {
protected:
    bool PlacementsReady() const override { return false; }
};

// The scene has no control of its own: without an interstitial to show, the player goes on to the run.
TEST_F(IntermediateAdNotReadyTest, AnInterstitialThatIsNotReadyRunsTheFailureCallbacks) {
    ASSERT_TRUE(AdManager::Instance()->isInitialized());
    OpenTheAdvertisement();
    EXPECT_EQ(ads->card(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"start run", "ad failed"}));
    EXPECT_EQ(profile->StaminaCount, -1);
}

TEST(StartAdTest, OnlyAFailedInterstitialRunsTheFailureCallbacks) {
    eng::World world;
    dungeontest::ScriptedAdvertising service;
    service.initialized = true;
    service.ready = {AdManager::InterstitialID};
    AdManager& manager = world.CreateObject("AdManager")->AddComponent<AdManager>();
    int failures = 0;
    manager.AfterAdFailed.push_back([&] { ++failures; });
    world.CreateObject("StartAd")->AddComponent<StartAd>();
    world.Step(1.0f / 60);
    EXPECT_EQ(service.shown, std::vector<std::string>{AdManager::InterstitialID});
    EXPECT_EQ(failures, 0);
    // The rest room's rewarded advertisement failing is not this scene's business.
    service.Finish(AdManager::RewardedID, svc::ShowResult::Failed);
    service.Finish(AdManager::InterstitialID, svc::ShowResult::Skipped);
    EXPECT_EQ(failures, 0);
    service.Finish(AdManager::InterstitialID, svc::ShowResult::Failed);
    EXPECT_EQ(failures, 1);
}

}  // namespace
