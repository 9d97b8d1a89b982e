// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Camera.h"
#include "engine/GlowRenderer.h"
#include "engine/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "platform/sdl/ShotRenderer.h"
#include "platform/sdl/TextPainter.h"
#include "platform/sdl/UiView.h"
#include "tests/platform/sdl/BattleRoom.h"
#include "tests/platform/sdl/Pixels.h"

namespace {

using sdltest::At;
using sdltest::Rgb;

plat::RgbaImage Shoot(const sdltest::BattleRoom& room) {
    plat::RgbaImage img;
    std::string error;
    EXPECT_TRUE(plat::ShotRenderer::Render(room.world, ContentDatabase::Game(), img, &error)) << error;
    return img;
}

const plat::UiItem* Item(const std::vector<plat::UiItem>& items, plat::UiItem::Kind kind, const std::string& key) {
    for (const plat::UiItem& i : items)
        if (i.kind == kind && (i.look == key || i.text == key)) return &i;
    return nullptr;
}

// How many pixels of a rect are much brighter than the plate behind them: the letters of a caption.
int BrightPixels(const plat::RgbaImage& img, const eng::Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const Rgb p = At(img, static_cast<float>(x), static_cast<float>(y));
            n += p.r > 180 && p.g > 160 && p.b > 140;
        }
    return n;
}

}  // namespace

TEST(ShotRendererTest, TheBattleIsDrawnWithItsHudAtTheScreensSize) {
    sdltest::BattleRoom room;
    room.Step(90);  // the name plate has faded in
    const plat::RgbaImage img = Shoot(room);
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    const std::vector<plat::UiItem> items = plat::UiView::Collect(room.world);

    // The full health bar is red, the enemy's bar across the top is red too.
    const plat::UiItem* health = nullptr;
    for (const plat::UiItem& i : items)
        if (i.fill == eng::Image::FillMethod::Vertical) health = &i;
    ASSERT_TRUE(health);
    const Rgb bar = At(img, health->rect.center().x, health->rect.center().y);
    EXPECT_GT(bar.r, 150);
    EXPECT_LT(bar.g, 90);

    // Splash's icon is its blue rune on a dark disc, tinted by the slot's colour.
    const plat::UiItem* splash = Item(items, plat::UiItem::Kind::Image, "spell_icon_splash");
    ASSERT_TRUE(splash);
    int blue = 0;
    for (float t = 0.2f; t < 0.8f; t += 0.02f) {
        const Rgb p = At(img, splash->rect.x + splash->rect.width * t, splash->rect.y + splash->rect.height * 0.45f);
        blue += p.b > p.r + 20;
    }
    EXPECT_GT(blue, 10);

    // The enemy's body covers the middle of the room in its own grey-brown, not the wall's colour.
    const Rgb body = At(img, 238, 605);  // the rat's flank, left of its pale belly
    EXPECT_NEAR(body.r, 138, 30);
    EXPECT_NEAR(body.g, 122, 30);

    if (!std::ifstream(plat::TextPainter::kFontPath)) GTEST_SKIP() << "no font at " << plat::TextPainter::kFontPath;
    const plat::UiItem* name = Item(items, plat::UiItem::Kind::Text, "Cellar Rat");
    ASSERT_TRUE(name);
    EXPECT_GT(BrightPixels(img, name->rect), 60) << "the enemy's name is legible on its plate";
    const plat::UiItem* caption = Item(items, plat::UiItem::Kind::Text, "Splash");
    ASSERT_TRUE(caption);
    EXPECT_GT(BrightPixels(img, caption->rect), 30);
}

TEST(ShotRendererTest, ATraceLineShowsItsElementColourAndAMissileGlows) {
    sdltest::BattleRoom room;
    room.Step();
    const plat::RgbaImage before = Shoot(room);
    eng::Camera& cam = *room.parts.camera;
    const float d = cam.nearClipPlane + 0.1f;
    eng::LineRenderer* line = room.parts.player->traceDisplay.finishedLine.get();
    ASSERT_TRUE(line);
    // Screen points are bottom-left based: y 600 is 360 pixels from the top.
    line->SetPositions({cam.ScreenToWorldPoint({100, 600, d}), cam.ScreenToWorldPoint({440, 600, d})});
    line->material = *room.parts.player->traceDisplay.elementColours[1];  // Fire
    line->SetEnabled(true);
    eng::GameObject* missile = room.world.CreateObject("Missile");
    missile->transform().SetPosition(cam.ScreenToWorldPoint({270, 200, 3}));
    missile->AddComponent<eng::GlowRenderer>().color = {0.7f, 0.45f, 1, 1};
    const plat::RgbaImage after = Shoot(room);

    const Rgb was = At(before, 270, 360), is = At(after, 270, 360);
    EXPECT_GT(is.r, 200) << "the fire trace is bright orange";
    EXPECT_GT(is.r, is.b + 60);
    EXPECT_GT(is.r + is.g + is.b, was.r + was.g + was.b + 150);
    const Rgb glowWas = At(before, 270, 760), glow = At(after, 270, 760);
    EXPECT_GT(glow.r + glow.g + glow.b, glowWas.r + glowWas.g + glowWas.b + 150) << "the missile's head glows";
}

TEST(ShotRendererTest, OtherScreenSizesScaleTheInterfaceAndBadSizesFail) {
    sdltest::BattleRoom room(720, 1280);
    room.Step();
    const plat::RgbaImage img = Shoot(room);
    EXPECT_EQ(img.width, 720);
    EXPECT_EQ(img.height, 1280);
    const std::vector<plat::UiItem> items = plat::UiView::Collect(room.world);
    const plat::UiItem* splash = Item(items, plat::UiItem::Kind::Image, "spell_icon_splash");
    ASSERT_TRUE(splash);
    EXPECT_NEAR(splash->rect.width, 200.0f * 720.0f / 1080.0f, 0.5f);

    room.world.input.screenWidth = 0;
    plat::RgbaImage none;
    std::string error;
    EXPECT_FALSE(plat::ShotRenderer::Render(room.world, ContentDatabase::Game(), none, &error));
    EXPECT_NE(error.find("0x1280"), std::string::npos);
}

TEST(ShotRendererTest, FilledImagesShowOnlyTheirFilledPart) {
    // A 200 x 200 red panel in the middle of a 540 x 960 screen, filled in each way; probes sit about 50 pixels
    // from its centre towards each side, a little off the lines where fills begin.
    struct Case {
        const char* what;
        eng::Image::FillMethod method;
        int origin;
        float amount;
        bool up, down, left, right;  // which probes are red
    };
    const Case cases[] = {
        {"vertical from the bottom", eng::Image::FillMethod::Vertical, eng::Image::OriginBottom, 0.5f, false, true,
         true, true},
        {"vertical from the top", eng::Image::FillMethod::Vertical, eng::Image::OriginTop, 0.3f, true, false, false,
         false},
        {"horizontal from the right", eng::Image::FillMethod::Horizontal, eng::Image::OriginRight, 0.5f, false, true,
         false, true},
        {"radial quarter from the top, clockwise", eng::Image::FillMethod::Radial360, 2, 0.3f, false, false, false,
         true},
        {"radial most of the way round from the bottom", eng::Image::FillMethod::Radial360, 0, 0.8f, true, false, true,
         true},
    };
    for (const Case& c : cases) {
        eng::World world;
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
        eng::GameObject* root = world.CreateObject("Canvas");
        root->AddComponent<eng::Canvas>().referenceResolution = {540, 960};
        eng::GameObject* panel = world.CreateObject("Panel", root);
        panel->AddComponent<eng::RectTransform>().sizeDelta = {200, 200};
        auto& img = panel->AddComponent<eng::Image>();
        img.color = eng::Color::Red();
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.SetFillAmount(c.amount);
        plat::RgbaImage shot;
        std::string error;
        ASSERT_TRUE(plat::ShotRenderer::Render(world, ContentDatabase::Game(), shot, &error)) << error;
        auto red = [&](float x, float y) {
            const Rgb p = At(shot, x, y);
            return p.r > 200 && p.g < 60;
        };
        // Screen y runs down: "up" is y 430.
        EXPECT_EQ(red(260, 430), c.up) << c.what;
        EXPECT_EQ(red(280, 530), c.down) << c.what;
        EXPECT_EQ(red(220, 490), c.left) << c.what;
        EXPECT_EQ(red(320, 490), c.right) << c.what;
    }
}

#endif  // RUNES_HAVE_SDL
