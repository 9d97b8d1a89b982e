// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/LineRenderer.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/progress/SettingsStore.h"
#include "platform/sdl/UiView.h"
#include "services/CloudSaveService.h"
#include "tests/platform/sdl/BattleRoom.h"

namespace {

// Returns the first match in drawing order, of whatever kind, or null when nothing has that look.
// The pointer points into the caller's vector, so it dies when that vector is reassigned or
// destroyed.
const plat::UiItem* WithLook(const std::vector<plat::UiItem>& items, const std::string& look) {
    for (const plat::UiItem& i : items)
        if (i.look == look) return &i;
    return nullptr;
}

// Checks the kind as well as the string, so only a text item can match. The result borrows from
// the vector in the same way as WithLook's.
const plat::UiItem* WithText(const std::vector<plat::UiItem>& items, const std::string& text) {
    for (const plat::UiItem& i : items)
        if (i.kind == plat::UiItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

}  // namespace

TEST(UiViewTest, TheHudShowsTheSpellAndPotionSlotsWithTheirCaptionsUnderThem) {
    sdltest::BattleRoom room;
    room.Step();
    // Sets the overlay's alpha that the last check reads back from the first item.
    room.parts.hud->UpdateDamageFilter(0.5f);
    const std::vector<plat::UiItem> items = plat::UiView::Collect(room.world);
    const plat::UiItem* icon = WithLook(items, "spell_icon_splash");
    const plat::UiItem* caption = WithText(items, "Splash");
    ASSERT_TRUE(icon);
    ASSERT_TRUE(caption);
    // Item rects are in screen pixels with y running down, so a larger y is lower on the screen.
    EXPECT_GT(caption->rect.y, icon->rect.y) << "the caption sits under its slot";
    EXPECT_NEAR(caption->rect.center().x, icon->rect.center().x, 1);
    EXPECT_TRUE(WithLook(items, "spell_icon_shield"));
    EXPECT_TRUE(WithLook(items, "potion_healing_draught"));
    // Slots without a spell are hidden; the rect is in pixels of the 540 x 960 screen.
    EXPECT_LT(icon->rect.x + icon->rect.width, 540);
    EXPECT_GT(icon->rect.y, 700);
    // At scale 0.5 the 54 canvas units come out as 27 pixels.
    EXPECT_FLOAT_EQ(caption->fontPx, 54.0f * caption->scale);  // the least size for reading
    // A 540-pixel-wide screen over a canvas 1080 units wide gives 540 / 1080 = 0.5.
    EXPECT_NEAR(caption->scale, 0.5f, 1e-4f);
    // The damage overlay is created first and lies beneath everything else.
    EXPECT_EQ(items.front().rect.width, 540);
    EXPECT_EQ(items.front().rect.height, 960);
    EXPECT_NEAR(items.front().colour.a, 0.5f, 1e-5f);
}

TEST(UiViewTest, LargerTextDrawsEveryCaptionAQuarterLargerAndTurnsBack) {
    sdltest::BattleRoom room;
    // Declared after the room so that it is destroyed before the room whose world it was given.
    svc::CloudSaveService service(room.world, svc::CloudSaveConfig{});
    room.Step();
    std::vector<plat::UiItem> items = plat::UiView::Collect(room.world);
    ASSERT_TRUE(WithText(items, "Splash"));
    // Kept as a number, not as an item pointer, because items is reassigned below and pointers
    // into its old contents would dangle.
    const float usual = WithText(items, "Splash")->fontPx;
    PlayerSettings larger;
    larger.largeText = true;
    SettingsStore::Store(larger);
    room.Step();  // the scene's settings applier reads the save each frame
    items = plat::UiView::Collect(room.world);
    const plat::UiItem* caption = WithText(items, "Splash");
    ASSERT_TRUE(caption);
    // With the usual 27 pixels this is 27 * 1.25 = 33.75, while baseFontPx stays at 27.
    EXPECT_FLOAT_EQ(caption->fontPx, usual * 1.25f);
    EXPECT_FLOAT_EQ(caption->baseFontPx, usual) << "what it may shrink back to, to stay in its rect";
    // Default settings turn large text off again. As with switching it on, a step has to run
    // before the captions follow.
    SettingsStore::Store(PlayerSettings{});
    room.Step();
    items = plat::UiView::Collect(room.world);
    ASSERT_TRUE(WithText(items, "Splash"));
    EXPECT_FLOAT_EQ(WithText(items, "Splash")->fontPx, usual);
}

TEST(UiViewTest, TheMagicBarShowsTheShareItsMaterialLeavesUnhidden) {
    sdltest::BattleRoom room;
    room.Step();
    // Set after the step and collected at once, so no further frame comes between the value and
    // the check.
    room.parts.hud->UpdatePlayerMagic(0.25f);
    const std::vector<plat::UiItem> items = plat::UiView::Collect(room.world);
    const plat::UiItem* bar = WithLook(items, "magic-bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind, plat::UiItem::Kind::Bar);
    // The amount is the visible share: a quarter of the magic gives 0.25, not the 0.75 that is
    // hidden.
    EXPECT_NEAR(bar->amount, 0.25f, 1e-5f);
}

TEST(UiViewTest, HiddenCanvasesObjectsAndEmptyFillsDrawNothing) {
    sdltest::BattleRoom room;
    room.Step();
    room.parts.hud->EnableHUD(false);
    EXPECT_TRUE(plat::UiView::Collect(room.world).empty());
    // The HUD has to be back on here, or the absence checks below would pass on an empty list and
    // prove nothing.
    room.parts.hud->EnableHUD(true);
    // A null spell with an empty caption clears the slot, so both its icon and its text must leave
    // the list.
    room.parts.hud->SetSpellSlot(0, nullptr, "");
    room.parts.hud->UpdatePlayerHealth(0);
    const std::vector<plat::UiItem> items = plat::UiView::Collect(room.world);
    EXPECT_FALSE(WithLook(items, "spell_icon_splash"));
    EXPECT_FALSE(WithText(items, "Splash"));
    // The health bar is the HUD's only vertically filled image; emptied, it draws nothing.
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const plat::UiItem& i) { return i.fill == eng::Image::FillMethod::Vertical; }),
              0);
}

TEST(UiViewTest, CanvasesDrawInSortOrderAndPressedButtonsShowIt) {
    sdltest::BattleRoom room;
    room.Step();
    // The canvas with order 20 is created first, so creation order alone would give the wrong
    // result. The HUD's own items must land between the two labels.
    for (int order : {20, -5}) {
        eng::GameObject* root = room.world.CreateObject("Canvas " + std::to_string(order));
        auto& canvas = root->AddComponent<eng::Canvas>();
        canvas.sortingOrder = order;
        eng::GameObject* label = room.world.CreateObject("Label", root);
        label->AddComponent<eng::RectTransform>();
        label->AddComponent<eng::Text>().text = "order " + std::to_string(order);
    }
    std::vector<plat::UiItem> items = plat::UiView::Collect(room.world);
    EXPECT_EQ(items.front().text, "order -5");
    EXPECT_EQ(items.back().text, "order 20");

    eng::Button* slot = eng::UIHitTest::FindButton(room.world, "SpellSlot0");
    ASSERT_TRUE(slot);
    // The flag is set directly on the component and the items are collected without a step, so no
    // input handling runs in between.
    slot->pressed = true;
    items = plat::UiView::Collect(room.world);
    EXPECT_TRUE(WithLook(items, "spell_icon_splash")->pressed);
    EXPECT_TRUE(WithText(items, "Splash")->pressed) << "the caption is pressed with its button";
    // The pressed state reaches what belongs to the button, such as its caption, but not the
    // neighbouring slot.
    EXPECT_FALSE(WithLook(items, "spell_icon_shield")->pressed);
}

// A rune drawn on a screen: its points lie in the widget's unit square, y up, and come out in screen pixels.
TEST(UiViewTest, ALineInAWidgetIsDrawnInsideItsRect) {
    // A bare world instead of a BattleRoom keeps the HUD out of the list, so the test can count
    // items exactly.
    eng::World world;
    world.input.screenWidth = 540;
    world.input.screenHeight = 960;
    eng::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<eng::RectTransform>().StretchToParent();
    auto& canvas = root->AddComponent<eng::Canvas>();
    canvas.referenceResolution = {1080, 1920};
    // Width and height both give a ratio of 0.5 here (540 / 1080 and 960 / 1920), so the scale is
    // 0.5 however the two are blended.
    canvas.matchWidthOrHeight = 0.5f;
    eng::GameObject* obj = world.CreateObject("Rune", root);
    auto& rt = obj->AddComponent<eng::RectTransform>();
    // Anchors and pivot all at the bottom-left put the widget's corner on the screen's corner,
    // which makes the expected pixels easy to work out.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.sizeDelta = {400, 200};
    auto& line = obj->AddComponent<eng::LineRenderer>();
    line.width = 20;
    line.SetPositions({{0, 0, 0}, {0.5f, 1, 0}, {1, 0, 0}});

    line.useWorldSpace = true;  // a line of the world is the scene's, not the interface's
    EXPECT_TRUE(plat::UiView::Collect(world).empty());
    line.useWorldSpace = false;
    const std::vector<plat::UiItem> items = plat::UiView::Collect(world);
    ASSERT_EQ(items.size(), 1u);
    const plat::UiItem& item = items[0];
    EXPECT_EQ(item.kind, plat::UiItem::Kind::Line);
    // The width is in canvas units too: 20 * 0.5 = 10 pixels.
    EXPECT_FLOAT_EQ(item.lineWidth, 10);
    ASSERT_EQ(item.points.size(), 3u);
    // 400 x 200 canvas units are 200 x 100 pixels at the bottom-left of a 960-pixel-high screen.
    EXPECT_NEAR(item.points[0].x, 0, 1e-3f);
    EXPECT_NEAR(item.points[0].y, 960, 1e-3f);
    // The peak at (0.5, 1) lands at x = 0.5 * 200 = 100 and y = 960 - 1 * 100 = 860, because y is
    // flipped from up to down.
    EXPECT_NEAR(item.points[1].x, 100, 1e-3f);
    EXPECT_NEAR(item.points[1].y, 860, 1e-3f);
    EXPECT_NEAR(item.points[2].x, 200, 1e-3f);
}

TEST(UiViewTest, WhatLiesUnderAMaskIsDrawnInsideItsWindowOnly) {
    eng::World world;
    world.input.screenWidth = 1080;
    world.input.screenHeight = 1920;
    eng::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<eng::RectTransform>().StretchToParent();
    root->AddComponent<eng::Canvas>();
    // Positions are offsets from the parent's centre and sizes are in canvas units, which equal
    // pixels at this screen size. Each object gets an image, so each one yields exactly one item.
    auto place = [&](const char* name, eng::GameObject* parent, eng::Vec2 position, eng::Vec2 size) {
        eng::GameObject* o = world.CreateObject(name, parent);
        auto& rt = o->AddComponent<eng::RectTransform>();
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        o->AddComponent<eng::Image>().color = eng::Color::White();
        return o;
    };
    // Centred at (540, 960), it covers x 340 to 740 and y 760 to 1160, which is the window its
    // children are cut to.
    eng::GameObject* outer = place("Outer", root, {0, 0}, {400, 400});
    outer->AddComponent<eng::RectMask>();
    // Its centre is 150 to the right, at (690, 960), so it covers x 540 to 840 and y 810 to 1110
    // and sticks out of the outer window by 100 pixels.
    eng::GameObject* inner = place("Inner", outer, {150, 0}, {300, 300});
    inner->AddComponent<eng::RectMask>();
    place("Deep", inner, {0, 0}, {100, 100});
    // A sibling of the outer mask, created last, so it is the fourth item and shows whether the
    // clip is dropped after the masked subtree.
    place("After", root, {0, 600}, {100, 100});
    const std::vector<plat::UiItem> items = plat::UiView::Collect(world);
    // Parents come before their children and siblings in creation order: Outer, Inner, Deep,
    // After. The indices below rely on this.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[0].clipped) << "a mask's own picture is not cut by itself";
    EXPECT_TRUE(items[1].clipped);
    EXPECT_EQ(items[1].clip, (eng::Rect{340, 760, 400, 400}));
    // Nested masks cut to the overlap: x from 540 to 740.
    EXPECT_TRUE(items[2].clipped);
    // In y the inner window, 810 to 1110, lies wholly within the outer one, so its full height of
    // 300 remains. Deep fits inside this window and still carries the clip.
    EXPECT_EQ(items[2].clip, (eng::Rect{540, 810, 200, 300}));
    EXPECT_FALSE(items[3].clipped) << "the window ends with the mask's children";
}

#endif  // RUNES_HAVE_SDL
