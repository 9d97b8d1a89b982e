// `runes shot` end to end: the command plays the battle headless and writes the PNG that the tests then read.
// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/UiView.h"
#include "tests/platform/sdl/BattleRoom.h"
#include "tests/platform/sdl/Pixels.h"
#include "tests/platform/sdl/PngReader.h"
#include "tests/platform/sdl/Processes.h"

namespace {

using sdltest::At;
using sdltest::Rgb;

class ShotCommand : public testing::Test {
protected:
    void SetUp() override {
        if (!proctest::RunesHas("shot")) GTEST_SKIP() << "this runes has no shot command (built without SDL?)";
        dir_ = proctest::TempDir();
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string Script(const std::string& name, const std::string& json) const {
        std::ofstream(Path(name)) << json;
        return Path(name);
    }
    plat::RgbaImage Shot(const std::vector<std::string>& args) {
        std::vector<std::string> all{"shot", "--scene", "Dungeon", "--battle", "first", "--out", Path("shot.png")};
        all.insert(all.end(), args.begin(), args.end());
        const proctest::Result r = proctest::Runes(all);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string why;
        auto img = pngtest::Load(Path("shot.png"), &why);
        EXPECT_TRUE(img) << why;
        return img ? *img : plat::RgbaImage{};
    }

private:
    std::string dir_;
};

}  // namespace

TEST_F(ShotCommand, AMomentOfARunShowsTheStageBannerAndLaterTheLootPanel) {
    auto shotOfRun = [this](const char* frames) {
        const proctest::Result r = proctest::Runes(
            {"shot", "--scene", "Dungeon", "--run", "cellar", "--bot", "--frames", frames, "--out", Path("run.png")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string why;
        auto img = pngtest::Load(Path("run.png"), &why);
        EXPECT_TRUE(img) << why;
        return img ? *img : plat::RgbaImage{};
    };
    // Gold caption pixels in a band of the screen.
    auto gold = [](const plat::RgbaImage& img, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 60; x < 480; ++x) {
                const Rgb p = At(img, static_cast<float>(x), static_cast<float>(y));
                n += p.r > 200 && p.g > 160 && p.b < 170;
            }
        return n;
    };
    const plat::RgbaImage start = shotOfRun("20");
    ASSERT_EQ(start.width, 540);
    EXPECT_GT(gold(start, 130, 205), 80) << "the banner reads Stage 1 as the run begins";
    // The first enemy falls to the bot in a few seconds; the panel opens 4.6 s later and stays a while.
    bool panel = false;
    for (int frames = 300; frames <= 900 && !panel; frames += 50)
        panel = gold(shotOfRun(std::to_string(frames).c_str()), 515, 565) > 40;
    EXPECT_TRUE(panel) << "the loot panel's title shows in the first room";

    const proctest::Result unknown =
        proctest::Runes({"shot", "--scene", "Dungeon", "--run", "attic", "--out", Path("x.png")});
    EXPECT_EQ(unknown.exitCode, 2);
    const proctest::Result wrongScene =
        proctest::Runes({"shot", "--scene", "Tower", "--run", "cellar", "--out", Path("x.png")});
    EXPECT_EQ(wrongScene.exitCode, 2);
}

TEST_F(ShotCommand, TheBattleShotShowsTheHudAndTheEnemy) {
    const plat::RgbaImage img = Shot({"--frames", "120"});
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // Where the widgets are, from the same HUD laid out at the same size.
    sdltest::BattleRoom room;
    room.Step(90);
    const std::vector<plat::UiItem> items = plat::UiView::Collect(room.world);
    int checked = 0;
    for (const plat::UiItem& i : items) {
        if (i.fill == eng::Image::FillMethod::Vertical) {  // the player's health bar
            const Rgb p = At(img, i.rect.center().x, i.rect.center().y);
            EXPECT_GT(p.r, 150);
            EXPECT_LT(p.g, 90);
            ++checked;
        }
        if (i.kind == plat::UiItem::Kind::Text && i.text == "Cellar Rat") {
            int bright = 0;
            for (float x = i.rect.x; x < i.rect.x + i.rect.width; x += 1)
                for (float y = i.rect.y; y < i.rect.y + i.rect.height; y += 1) {
                    const Rgb p = At(img, x, y);
                    bright += p.r > 180 && p.g > 160;
                }
            EXPECT_GT(bright, 60) << "the name plate reads \"Cellar Rat\"";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2);
    const Rgb body = At(img, 238, 605);  // the rat's flank, left of its pale belly
    EXPECT_NEAR(body.r, 138, 30) << "the rat stands in the middle of the room";
}

TEST_F(ShotCommand, ATracedRuneShowsItsLineInTheSpellsElementColour) {
    // The mana tonic in the second belt slot pays for Splash; the rune is traced once it has been drunk.
    const std::string script = Script("cast.json", R"([{"frame": 5, "button": "PotionSlot1"},
                                                       {"frame": 20, "trace": "Splash"}])");
    const plat::RgbaImage img = Shot({"--frames", "62", "--script", script});
    // Splash's rune is a peak: its left stroke runs from the lower left to the top middle of the screen.
    int water = 0;
    for (float t = 0.2f; t <= 0.8f; t += 0.05f) {
        const float x = 121.5f + (270.0f - 121.5f) * t, y = 628.5f + (331.5f - 628.5f) * t;
        const Rgb p = At(img, x, y);
        water += p.b > 200 && p.b > p.r + 60;
    }
    EXPECT_GE(water, 10) << "the finished trace is drawn in Water's blue";
}

TEST_F(ShotCommand, TapsShowMissilesInFlight) {
    {
        // Whether the player fires missiles yet: a tap on the enemy in the same room, in process.
        sdltest::BattleRoom room;
        room.Step();
        eng::Touch tap;
        tap.position = {270, 375};  // on the rat, from the bottom-left
        room.parts.player->FireMagicMissile(tap);
        if (room.parts.player->activeMissiles.empty()) GTEST_SKIP() << "the player wizard fires no missiles yet";
    }
    const std::string script = Script("taps.json", R"([{"frame": 5, "tap": "enemy"}, {"frame": 8, "tap": "enemy"},
                                                       {"frame": 11, "tap": "enemy"}])");
    const plat::RgbaImage before = Shot({"--frames", "4", "--script", script});
    const plat::RgbaImage during = Shot({"--frames", "40", "--script", script});
    // Missiles glow in Arcane's violet somewhere between the player and the rat.
    int violet = 0;
    for (int y = 200; y < 900; y += 2)
        for (int x = 0; x < 540; x += 2) {
            const Rgb a = At(before, static_cast<float>(x), static_cast<float>(y));
            const Rgb b = At(during, static_cast<float>(x), static_cast<float>(y));
            violet += b.b > 170 && b.r > 120 && b.g < b.b - 40 && (b.r + b.g + b.b) > (a.r + a.g + a.b) + 120;
        }
    EXPECT_GT(violet, 20);
}

TEST_F(ShotCommand, UsageMistakesAndUnwritableFilesAreReported) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const std::string out = Path("x.png");
    const Case cases[] = {
        {{"shot", "--out", out}, 2, "--scene"},
        {{"shot", "--scene", "Dungeon"}, 2, "--out"},
        {{"shot", "--scene", "Dungeon", "--out", out, "--size", "540by960"}, 2, "--size"},
        {{"shot", "--scene", "Dungeon", "--out", out, "--size", "10x10"}, 2, "--size"},
        {{"shot", "--scene", "Dungeon", "--out", out, "--frames", "-1"}, 2, "--frames"},
        {{"shot", "--scene", "Nowhere", "--out", out}, 2, "Nowhere"},
        {{"shot", "--scene", "Dungeon", "--battle", "Nobody", "--out", out}, 1, "Nobody"},
        {{"shot", "--scene", "Dungeon", "--out", out, "--script", Path("missing.json")}, 1, "missing.json"},
        {{"shot", "--scene", "Dungeon", "--frames", "0", "--out", "/nonexistent-dir/x.png"},
         1,
         "/nonexistent-dir/x.png"},
    };
    for (const Case& c : cases) {
        const proctest::Result r = proctest::Runes(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.says << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ShotCommand, TheSizeOptionSetsThePicturesSize) {
    const plat::RgbaImage img = Shot({"--frames", "2", "--size", "360x640"});
    EXPECT_EQ(img.width, 360);
    EXPECT_EQ(img.height, 640);
}

#endif  // RUNES_HAVE_SDL
