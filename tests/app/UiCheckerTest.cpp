/*
 * Builds small screens in a World and runs UiChecker on them directly, with no font or renderer.
 * UiCheckScreen supplies the canvas, a pixel buffer as backdrop and helpers that place boxes,
 * controls and text. Its Check hands the checker a made-up text measure, so whether a text fits
 * follows from plain arithmetic. Kinds then flattens the report into "element kind" strings, which
 * the tests compare with the faults they built in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/UiChecker.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// A 540 x 960 screen of points whose canvas units are its pixels (y up), drawn over a dark backdrop.
struct UiCheckScreen {
    // Screen size, reference resolution and pixel buffer must agree: equal sizes make a canvas
    // unit one pixel, and the buffer holds four bytes for each.
    UiCheckScreen() {
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
        canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<eng::Canvas>().referenceResolution = {540, 960};
        pixels.assign(540 * 960 * 4, 20);
    }

    eng::GameObject* Box(const char* name, eng::Rect r, eng::GameObject* parent = nullptr) {
        eng::GameObject* obj = world.CreateObject(name, parent ? parent : canvasObject);
        auto& rt = obj->AddComponent<eng::RectTransform>();
        // With anchors and pivot at the lower left, r is measured from the parent's lower-left
        // corner: DialogYes at (100, 100) in a dialog at (40, 200) lies at (140, 300) on the
        // screen.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        return obj;
    }
    // Carries no text, so a case built from controls alone can't raise a text problem.
    eng::GameObject* Control(const char* name, eng::Rect r) {
        eng::GameObject* obj = Box(name, r);
        obj->AddComponent<eng::Image>().color = {0.1f, 0.1f, 0.1f, 1};
        obj->AddComponent<eng::Button>();
        return obj;
    }
    // The text is four letters, which Check measures as 2 * px wide and 1.2 * px high: 60 by 36 at
    // size 30.
    eng::Text& Words(const char* name, eng::Rect r, int px, eng::Color colour = eng::Color::White()) {
        auto& t = Box(name, r)->AddComponent<eng::Text>();
        t.text = "Brew";
        t.fontSize = px;
        t.color = colour;
        return t;
    }
    // Paints the backdrop the text is read against (screen rows run down from the top).
    void Paint(eng::Color c) {
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = static_cast<uint8_t>(c.r * 255);
            pixels[i + 1] = static_cast<uint8_t>(c.g * 255);
            pixels[i + 2] = static_cast<uint8_t>(c.b * 255);
        }
    }
    app::UiReport Check() {
        // Half the font size for each character, on one line: the third argument is ignored, so
        // text never wraps.
        const app::UiChecker checker([](const std::string& text, float px, float) {
            return eng::Vec2{0.5f * px * static_cast<float>(text.size()), 1.2f * px};
        });
        // The backdrop points into the pixels member, which must not be resized while the checker
        // runs.
        const app::UiBackdrop backdrop{540, 960, pixels.data()};
        return checker.Check(world, &backdrop);
    }
    static std::vector<std::string> Kinds(const app::UiReport& report) {
        std::vector<std::string> kinds;
        for (const app::UiProblem& p : report.problems) kinds.push_back(p.element + " " + p.kind);
        return kinds;
    }

    eng::World world;
    eng::GameObject* canvasObject = nullptr;
    std::vector<uint8_t> pixels;
};

// The screen is a plain struct apart from the fixture, so a test can also build several of its
// own.
class UiCheckerTest : public ::testing::Test, public UiCheckScreen {};

TEST_F(UiCheckerTest, ACleanScreenPassesAndItsElementsAreReportedOnTheScreen) {
    Control("Brew", {170, 100, 200, 100});
    Words("Title", {70, 800, 400, 80}, 40);
    const app::UiReport report = Check();
    EXPECT_TRUE(report.problems.empty()) << ::testing::PrintToString(Kinds(report));
    ASSERT_EQ(2u, report.elements.size());
    // Brew spans 100 to 200 from the bottom, so its top edge lies 760 from the top.
    const app::UiElement& brew = report.elements[0];
    EXPECT_EQ("Brew", brew.name);
    EXPECT_TRUE(brew.interactive);
    // Reported from the top-left, as the screen is drawn.
    EXPECT_FLOAT_EQ(960 - 200, brew.rect.y);
    const app::UiElement& title = report.elements[1];
    EXPECT_FLOAT_EQ(40, title.textPx);
    EXPECT_GT(title.contrast, 10);
}

// The whole list of problems is compared, so each case must be sound in every respect but the one
// it shows.
TEST_F(UiCheckerTest, EachFaultIsNamedOnTheElementThatHasIt) {
    struct Case {
        const char* what;
        std::function<void(UiCheckScreen&)> build;
        std::string problem;
    };
    const Case cases[] = {
        {"a control off the right edge",
         [](UiCheckScreen& t) {
             // The right edge falls at 580 on a screen 540 wide.
             t.Control("Leave", {480, 400, 100, 100});
         },
         "Leave outside"},
        {"a control in the margin",
         [](UiCheckScreen& t) {
             // Wholly on the screen, yet 4 from the left edge is still reported as outside.
             t.Control("Sound", {4, 400, 100, 100});
         },
         "Sound outside"},
        {"text running off the top",
         [](UiCheckScreen& t) {
             // The rect's top is at 990, above the 960 of the screen, while the text itself fits
             // its rect.
             t.Words("Banner", {100, 930, 300, 60}, 30);
         },
         "Banner outside"},
        {"two controls on each other",
         [](UiCheckScreen& t) {
             // The two share a strip 20 wide and 70 high; the pair is reported once, under the
             // first control.
             t.Control("Bag", {100, 100, 120, 120});
             t.Control("Alterna", {200, 150, 120, 120});
         },
         "Bag overlap"},
        {"a control too narrow to hit",
         [](UiCheckScreen& t) {
             // The height is ample, so one short side is enough to fail.
             t.Control("Toggle", {100, 100, 50, 120});
         },
         "Toggle small-target"},
        {"a word wider than its rect",
         [](UiCheckScreen& t) {
             // The word measures 60 across in a rect of 40; the height of 120 leaves width as the
             // only fault.
             t.Words("Tab", {100, 500, 40, 120}, 30);
         },
         "Tab overflow"},
        {"text too small to read",
         [](UiCheckScreen& t) {
             t.Words("Percent", {100, 500, 200, 40}, 13);
         },
         "Percent small-text"},
        {"grey on grey",
         [](UiCheckScreen& t) {
             // The light grey text reaches a ratio of only about 2.3 to 1 on this backdrop.
             t.Paint({0.45f, 0.45f, 0.45f, 1});
             t.Words("Tab", {100, 500, 300, 60}, 30, {0.7f, 0.7f, 0.7f, 1});
         },
         "Tab low-contrast"},
        {"see-through text on its own backdrop",
         [](UiCheckScreen& t) {
             // Judged as opaque white this would pass easily; blended at 0.12 over the dark
             // backdrop it comes to about 1.4 to 1, so alpha has to count.
             t.Words("Faded", {100, 500, 300, 60}, 30, {1, 1, 1, 0.12f});
         },
         "Faded low-contrast"},
    };
    for (const Case& c : cases) {
        // A fresh screen for each case keeps earlier boxes and paint out of the next report.
        UiCheckScreen t;
        c.build(t);
        const std::vector<std::string> kinds = Kinds(t.Check());
        EXPECT_EQ(std::vector<std::string>{c.problem}, kinds) << c.what;
    }
}

TEST_F(UiCheckerTest, SizesAreJudgedInPointsOnADenseScreen) {
    world.input.screenWidth = 1080;  // two pixels a point
    world.input.screenHeight = 1920;
    // The canvas grows with the screen, so its units stay pixels and only the density changes.
    canvasObject->GetComponent<eng::Canvas>()->referenceResolution = {1080, 1920};
    pixels.assign(1080 * 1920 * 4, 20);
    // 100 pixels are 50 points here, the width that fails for Toggle above.
    Control("Wide", {300, 300, 100, 200});  // 64 pixels would do at one pixel a point
    // Size 30 passes on the 540-wide screen but is only 15 points here.
    Words("Caption", {300, 900, 400, 80}, 30);
    // Built here because Check describes a 540 x 960 backdrop; the caption measures 60 by 30 and
    // fits, leaving its size as the only fault.
    const app::UiChecker checker([](const std::string&, float px, float) { return eng::Vec2{2 * px, px}; });
    const app::UiBackdrop backdrop{1080, 1920, pixels.data()};
    const std::vector<std::string> kinds = Kinds(checker.Check(world, &backdrop));
    EXPECT_EQ((std::vector<std::string>{"Wide small-target", "Caption small-text"}), kinds);
}

TEST_F(UiCheckerTest, WhatADialogCoversIsNotJudgedAndAControlsOwnCaptionIsNoOverlap) {
    // A small control under a dialog that takes every touch there: not the player's to reach now.
    Control("Hidden", {100, 400, 40, 40});
    // Created after Hidden and spanning 40 to 500 by 200 to 700, so it covers that control
    // completely.
    eng::GameObject* dialog = Box("Dialog", {40, 200, 460, 500});
    dialog->AddComponent<eng::Image>().color = {0.1f, 0.1f, 0.1f, 1};
    eng::GameObject* yes = Box("DialogYes", {100, 100, 200, 100}, dialog);
    yes->AddComponent<eng::Image>();
    yes->AddComponent<eng::Button>();
    // The label fills its button exactly; being the button's child, it must not count as
    // overlapping it.
    eng::GameObject* label = Box("DialogYesLabel", {0, 0, 200, 100}, yes);
    auto& text = label->AddComponent<eng::Text>();
    text.text = "Yes";
    text.fontSize = 30;
    text.color = {0.9f, 0.85f, 0.7f, 1};
    const app::UiReport report = Check();
    EXPECT_TRUE(report.problems.empty()) << ::testing::PrintToString(Kinds(report));
    // An empty problem list isn't enough: the covered control must be missing from the elements
    // too.
    EXPECT_TRUE(std::none_of(report.elements.begin(), report.elements.end(),
                             [](const app::UiElement& e) { return e.name == "Hidden"; }));
}

TEST(UiCheckerContrast, TheRatioRunsFromOneToTwentyOne) {
    EXPECT_NEAR(21.0f, app::UiChecker::ContrastRatio(eng::Color::White(), {0, 0, 0, 1}), 0.01f);
    EXPECT_NEAR(1.0f, app::UiChecker::ContrastRatio({0.3f, 0.5f, 0.2f, 1}, {0.3f, 0.5f, 0.2f, 1}), 1e-4f);
    // The lighter colour comes second here and first in the white-on-black check, so the order of
    // the arguments must not matter.
    EXPECT_NEAR(4.54f, app::UiChecker::ContrastRatio({0.463f, 0.463f, 0.463f, 1}, eng::Color::White()), 0.03f);
}

}  // namespace
