/*
 * Drives the local advertising service inside a World, frame by frame at 60 per second, and
 * compares what its listener hears, noted as short text lines, with the expected order. The
 * fixture makes the service, steps the world and takes the service down. The tests show a
 * placement, let seconds pass, then skip or close the card by call, by button name or by touch. A
 * Frame follows Initialize and Show because listeners are told at the frame's end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "services/LocalAdvertising.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class AdRecorder : public svc::AdvertisingListener {
public:
    void OnAdReady(const std::string& p) override { heard.push_back("ready " + p); }
    void OnAdError(const std::string&) override { heard.push_back("error"); }
    void OnAdStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnAdFinish(const std::string& p, svc::ShowResult r) override {
        heard.push_back(std::string("finish ") + p + " " + svc::ShowResultName(r));
    }
    std::vector<std::string> heard;
};

// The times leave room between the limits: an interstitial can be skipped from 2 s and ends at 4
// s, a rewarded one ends at 3 s. Two house ads are enough to see them take turns.
svc::LocalAdSettings Settings() {
    svc::LocalAdSettings s;
    s.interstitialPlacement = "inter";
    s.rewardedPlacement = "reward";
    s.skipAfterSeconds = 2;
    s.interstitialSeconds = 4;
    s.rewardedSeconds = 3;
    s.houseAds = {{"potion_healing_draught", "Healer's Kit", "Three draughts for the road"},
                  {"crystal_icon", "Crystal Exchange", "Trade up"}};
    return s;
}

class LocalAdvertisingTest : public ::testing::Test {
protected:
    LocalAdvertisingTest() {
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
    }
    void MakeService(svc::LocalAdSettings settings = Settings()) {
        ads = std::make_unique<svc::LocalAdvertising>(world, std::move(settings));
        ads->AddListener(&recorder);
    }
    // Some tests call this themselves and the framework calls it again afterwards, hence the null
    // check. The listener is removed while the service still exists.
    void TearDown() override {
        if (ads) ads->RemoveListener(&recorder);
        ads.reset();
    }
    void Frame() { world.Step(kFrame); }
    // Rounds to whole frames: 1.9 s is 114 steps and 0.2 s is 12. Adding a half keeps a product
    // just below a whole number from losing a frame.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Frame();
    }
    // The first Frame delivers the ready lines, which are then cleared; the second delivers the
    // start, so a test begins with just that line recorded.
    void InitializedAndShowing(const char* placement) {
        ads->Initialize("game", true);
        Frame();
        recorder.heard.clear();
        ads->Show(placement);
        Frame();
    }
    // Where a finger lands on a widget: its centre in screen pixels (bottom-left origin).
    static eng::Vec2 CentreOf(const eng::Button* b) {
        return b->gameObject().GetComponent<eng::RectTransform>()->ScreenRect().center();
    }

    eng::World world;
    AdRecorder recorder;
    std::unique_ptr<svc::LocalAdvertising> ads;
};

TEST_F(LocalAdvertisingTest, InitialisationAnswersAtTheFrameEndAsTheSettingsSay) {
    struct Case {
        const char* name;
        bool fails;
        bool ready;
        std::string gameId;
        bool initialized;
        std::vector<std::string> heard;
    };
    // With nothing ready the service still initialises but the listener hears nothing. The two
    // failing cases keep placements ready, so IsReady must be false because of the initialisation
    // alone.
    const Case cases[] = {
        {"ready", false, true, "game", true, {"ready inter", "ready reward"}},
        {"placements not ready", false, false, "game", true, {}},
        {"initialisation fails", true, true, "game", false, {"error"}},
        {"no game identifier", false, true, "", false, {"error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc::LocalAdSettings s = Settings();
        s.initializationFails = c.fails;
        s.placementsReady = c.ready;
        MakeService(s);
        recorder.heard.clear();
        ads->Initialize(c.gameId, true);
        EXPECT_FALSE(ads->IsInitialized()) << "the answer comes later, never inside the call";
        EXPECT_TRUE(recorder.heard.empty());
        Frame();
        EXPECT_EQ(ads->IsInitialized(), c.initialized);
        EXPECT_EQ(recorder.heard, c.heard);
        EXPECT_EQ(ads->IsReady("inter"), c.initialized && c.ready);
        EXPECT_FALSE(ads->IsReady("elsewhere"));
        TearDown();
    }
}

TEST_F(LocalAdvertisingTest, AnInterstitialCanBeSkippedOnlyAfterTheSkipTime) {
    MakeService();
    InitializedAndShowing("inter");
    ASSERT_NE(ads->card(), nullptr);
    EXPECT_EQ(ads->card()->ad.title, "Healer's Kit");
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"start inter"});
    EXPECT_FALSE(ads->IsReady("reward")) << "one advertisement at a time";

    EXPECT_FALSE(ads->Skip());
    EXPECT_EQ(eng::UIHitTest::FindButton(world, svc::LocalAdvertising::kSkipButton), nullptr);
    // Even with the frame the helper ran after Show, this is still under the 2 s limit; the next
    // 0.2 s crosses it, well before the 4 s end.
    Seconds(1.9f);
    EXPECT_FALSE(ads->card()->skippable());
    Seconds(0.2f);
    ASSERT_TRUE(ads->card()->skippable());
    // The player's press, by the button's name as a script presses it.
    eng::Button* skip = eng::UIHitTest::FindButton(world, svc::LocalAdvertising::kSkipButton);
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(skip->Click());
    EXPECT_EQ(ads->card(), nullptr);
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"start inter"}) << "the finish comes at the frame's end";
    Frame();
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"start inter", "finish inter skipped"}));
    EXPECT_TRUE(ads->IsReady("reward"));
}

TEST_F(LocalAdvertisingTest, ARewardedAdvertisementFinishesOnlyWhenWatchedToTheEnd) {
    MakeService();
    ads->Initialize("game", true);
    Frame();
    ads->Show("inter");  // the first house card goes to this one
    // Runs past the 4 s length, so Close is accepted; the Frame after it delivers the finish,
    // which is then cleared from the record.
    Seconds(4.1f);
    ASSERT_TRUE(ads->Close());
    Frame();
    recorder.heard.clear();

    ads->Show("reward");
    Frame();
    ASSERT_NE(ads->card(), nullptr);
    EXPECT_EQ(ads->card()->ad.title, "Crystal Exchange") << "house cards are shown in turn";
    Seconds(2.5f);
    EXPECT_FALSE(ads->Skip()) << "a reward cannot be skipped";
    EXPECT_FALSE(ads->Close()) << "nor closed before its end";
    EXPECT_EQ(eng::UIHitTest::FindButton(world, svc::LocalAdvertising::kCloseButton), nullptr);
    // 2.5 s and 0.6 s make 3.1, past the 3 s length; the time left must stop at 0 and not go
    // below.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(ads->card()->secondsLeft(), 0);
    const eng::Button* close = ads->closeButton();
    ASSERT_TRUE(close && close->gameObject().activeInHierarchy());
    // A finger on the close control.
    EXPECT_TRUE(eng::UIHitTest::ClickAt(world, CentreOf(close)));
    Frame();
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"start reward", "finish reward finished"}));
}

TEST_F(LocalAdvertisingTest, WhileShownTheCardTakesEveryTouchAndAfterwardsNone) {
    MakeService();
    // The centre of the 540 by 960 screen; {2, 2} below is near a corner, which the card must
    // cover too.
    const eng::Vec2 middle{270, 480};
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, middle));
    InitializedAndShowing("inter");
    EXPECT_TRUE(eng::UIHitTest::IsOverUI(world, middle));
    EXPECT_TRUE(eng::UIHitTest::IsOverUI(world, {2, 2}));
    Seconds(2.1f);
    ASSERT_TRUE(ads->Skip());
    // No Frame has run since Skip: touches must be free at once.
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, middle));
}

TEST_F(LocalAdvertisingTest, AShowThatCannotHappenFinishesAsFailed) {
    MakeService();
    ads->Show("inter");  // not initialised
    Frame();
    ads->Initialize("game", true);
    Frame();
    ads->Show("elsewhere");
    Frame();
    ads->Show("inter");
    ads->Show("reward");  // while the first is on screen
    Frame();
    // The first failure comes before the ready lines because its Show had a Frame of its own. In
    // the last Frame the start of inter comes before the refusal of reward, and the first card
    // stays.
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"finish inter failed", "ready inter", "ready reward", "finish elsewhere failed",
                                        "start inter", "finish reward failed"}));
    EXPECT_EQ(ads->card()->placementId, "inter");
}

TEST_F(LocalAdvertisingTest, TheCardSurvivesASceneLoadAndGoesWithTheService) {
    world.RegisterScene("Next", [](eng::World& w) { w.CreateObject("room"); });
    MakeService();
    InitializedAndShowing("inter");
    world.LoadScene("Next");
    Frame();
    Seconds(2.1f);
    // More than 2 s have passed since Show, so finding the button shows that both the card and its
    // countdown outlived the load.
    EXPECT_NE(eng::UIHitTest::FindButton(world, svc::LocalAdvertising::kSkipButton), nullptr);
    // Ends the service by hand while the world lives on, to see that it leaves neither card nor
    // entry behind.
    TearDown();
    Frame();
    EXPECT_EQ(world.FindObject(svc::LocalAdvertising::kCardObject), nullptr);
    EXPECT_EQ(svc::LocalAdvertising::In(world), nullptr);
}

}  // namespace
