// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sdl/ShotRenderer.h"
#include "services/LocalAdvertising.h"
#include "tests/platform/sdl/Pixels.h"
#include "tests/platform/sdl/PngReader.h"
#include "tests/platform/sdl/Processes.h"

namespace {

using sdltest::At;
using sdltest::Rgb;

// Renders a small world with a local advertising service and judges the picture by single pixels.
// The service is ready but shows nothing until a test calls Show.
class AdCardPainterTest : public ::testing::Test {
protected:
    AdCardPainterTest() {
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
        // The green background stands for the game in the pictures: its green is 0.2 above its
        // red, about 51 steps of 255, so a pixel tells whether the game or the card is showing.
        world.CreateObject("Main Camera")->AddComponent<eng::Camera>().backgroundColor = {0.1f, 0.3f, 0.1f, 1};
        svc::LocalAdSettings s;
        // Short times keep the tests quick, but the waits passed to Seconds are chosen around
        // them: 1.1 passes the skip delay, while 1.5 and then 0.6 fall on either side of the
        // rewarded end.
        s.skipAfterSeconds = 1;
        s.interstitialSeconds = 2;
        s.rewardedSeconds = 2;
        s.houseAds = {{"potion_healing_draught", "Healer's Kit", "Three draughts for the road"}};
        ads = std::make_unique<svc::LocalAdvertising>(world, s);
        ads->Initialize("game", true);
        world.Step(1.0f / 60);
    }
    // The service was built on the world, so it is let go first.
    ~AdCardPainterTest() override { ads.reset(); }
    plat::RgbaImage Shoot() {
        plat::RgbaImage img;
        std::string error;
        EXPECT_TRUE(plat::ShotRenderer::Render(world, ContentDatabase::Game(), img, &error)) << error;
        return img;
    }
    // Steps whole frames at 60 a second and drops any fraction, so 1.1 runs 66 frames and 0.6 runs
    // 36.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) world.Step(1.0f / 60);
    }
    // A point on the card's control above its label, in top-left pixels.
    eng::Vec2 ControlEdge(const char* name) {
        // The name is compared as a std::string, by its text and not by its address. Any name
        // other than the skip button's gives the close button.
        const eng::Button* b =
            name == std::string(svc::LocalAdvertising::kSkipButton) ? ads->skipButton() : ads->closeButton();
        const eng::Rect r = b->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
        // Interface rectangles measure y upwards from the bottom and pictures downwards from the
        // top, hence the 960 minus. With y 100 and height 40, the point is 960 - 134 = 826.
        return {r.x + r.width * 0.5f, 960 - (r.y + r.height * 0.85f)};
    }
    static int Brightness(Rgb p) { return p.r + p.g + p.b; }

    eng::World world;
    std::unique_ptr<svc::LocalAdvertising> ads;
};

TEST_F(AdCardPainterTest, TheCardCoversTheGameOnlyWhileAnAdvertisementIsShown) {
    const Rgb game = At(Shoot(), 270, 820);
    EXPECT_GT(game.g, game.r + 30) << "without an advertisement the game's own frame shows";
    ads->Show("Interstitial_Android");
    const plat::RgbaImage card = Shoot();
    const Rgb parchment = At(card, 60, 600);  // the card's warm lower half
    EXPECT_GT(parchment.r, 170);
    EXPECT_GT(parchment.r, parchment.b + 60);
    // Near the picture's edge, outside the card. Low brightness and low green together show that
    // the green background does not come through.
    const Rgb cover = At(card, 10, 900);
    EXPECT_LT(Brightness(cover), 90) << "the game is hidden under a dark cover";
    EXPECT_LT(cover.g, 40);
}

TEST_F(AdCardPainterTest, TheControlLightsUpWhenItCanBePressedAndDarkensWhenHeld) {
    ads->Show("Interstitial_Android");
    world.Step(1.0f / 60);
    // Worked out once and used for both pictures, so the difference in brightness comes from the
    // control's state and not from another spot.
    const eng::Vec2 edge = ControlEdge(svc::LocalAdvertising::kSkipButton);
    const int waiting = Brightness(At(Shoot(), edge.x, edge.y));
    Seconds(1.1f);
    ASSERT_TRUE(ads->card()->skippable());
    const int ready = Brightness(At(Shoot(), edge.x, edge.y));
    EXPECT_GT(ready, waiting + 250) << "the wait is a dim pill, the skip a bright button";
    // Setting the flag shows the held look without a click, so the card is still up when the
    // picture is taken.
    eng::UIHitTest::FindButton(world, svc::LocalAdvertising::kSkipButton)->pressed = true;
    const int held = Brightness(At(Shoot(), edge.x + 4, edge.y));
    EXPECT_LT(held, ready - 60);
}

TEST_F(AdCardPainterTest, ARewardedCardShowsItsCloseControlOnlyAtTheEnd) {
    ads->Show("Rewarded_Android");
    // Stops at 1.5 of the 2 seconds, so the first picture is from before the end; the 0.6 further
    // on brings the total to 2.1.
    Seconds(1.5f);
    const eng::Vec2 edge = ControlEdge(svc::LocalAdvertising::kCloseButton);
    const int before = Brightness(At(Shoot(), edge.x, edge.y));
    Seconds(0.6f);
    // Confirms the state before the pixel is read, so a failure tells a timing fault from a
    // painting one.
    ASSERT_TRUE(ads->card()->ended());
    const int after = Brightness(At(Shoot(), edge.x, edge.y));
    EXPECT_GT(after, before + 250);
}

// `runes shot` of the advertisement scene: the card is up at once, a script's button entry skips it once the
// skip is allowed (and is refused before), and a finger's tap on the control does the same.
TEST(AdCardShot, TheAdvertisementSceneShowsTheCardAndScriptsAndFingersSkipIt) {
    // A runes program without the command is a matter of how it was built, so the test is skipped
    // and not failed.
    if (!proctest::RunesHas("shot")) GTEST_SKIP() << "this runes has no shot command (built without SDL?)";
    const std::string dir = proctest::TempDir();
    struct Case {
        const char* name;
        const char* script;
        bool cardShown;
    };
    // With the content's settings an interstitial may be skipped after 5 s (300 frames).
    const Case cases[] = {
        {"no script", "[]", true},
        {"skip pressed too early", R"([{"frame":100,"button":"AdSkip"}])", true},
        {"skip pressed by name", R"([{"frame":330,"button":"AdSkip"}])", false},
        {"skip tapped",
         R"([{"frame":330,"phase":"began","x":270,"y":845},{"frame":331,"phase":"ended","x":270,"y":845}])", false},
    };
    // The runs last 340 frames, so a skip at frame 330 has a few frames left to take the card away
    // before the picture. Frame 100 is under 2 seconds in, well short of the 5 needed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = dir + "/script.json", out = dir + "/ad.png";
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before the program starts. Opening it also empties the file left by the case before.
        std::ofstream(script) << c.script;
        const proctest::Result r =
            proctest::Runes({"shot", "--scene", "IntermediateAd", "--frames", "340", "--script", script, "--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string why;
        auto img = pngtest::Load(out, &why);
        ASSERT_TRUE(img) << why;
        const Rgb parchment = At(*img, 60, 600);
        // One comparison serves both outcomes: the warm parchment colour must be there when the
        // card should be up, and must be absent once it was skipped.
        EXPECT_EQ(parchment.r > 170 && parchment.r > parchment.b + 60, c.cardShown)
            << parchment.r << "," << parchment.g << "," << parchment.b;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
#endif
