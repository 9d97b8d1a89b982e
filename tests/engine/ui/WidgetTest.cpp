/*
 * Checks widget geometry, fills, materials, clicks and hit testing against numbers worked out by
 * hand. Rects are given by their lower-left corner with y rising, and a widget's rect goes from
 * anchors, pivot and size through its parents to canvas units, then through the canvas scale to
 * screen pixels. A press takes the opposite way: the topmost touch target under the point is found
 * first, and the press then passes up to a button that may or may not react. Canvases take the
 * screen size from the world's input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"

namespace {

using eng::Rect;
using eng::Vec2;

void ExpectRect(const Rect& want, const Rect& got) {
    EXPECT_FLOAT_EQ(want.x, got.x);
    EXPECT_FLOAT_EQ(want.y, got.y);
    EXPECT_FLOAT_EQ(want.width, got.width);
    EXPECT_FLOAT_EQ(want.height, got.height);
}

// The expected rects follow from three steps: size is the anchor span times the parent's size plus
// the size field; the pivot point is the anchor point plus the position; the corner is that point
// minus pivot times size. For the centred case x is 100 + 0.5 * 1000 - 0.5 * 100 = 550 and y is
// 200 + 250 - 25 = 425.
TEST(RectTransform, PlacesByAnchorsPivotAndSize) {
    // Where the anchors are apart, size is a difference rather than a length, so negative values
    // become margins: -40 over a span of 1000 leaves a width of 960.
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect want;
    };
    const Rect parent{100, 200, 1000, 500};
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {550, 425, 100, 50}},
        {"bottom-left pivot, offset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {110, 220, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {1000, 650, 100, 50}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 210, 960, 480}},
        {"horizontal stretch, pinned to top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {100, 630, 1000, 60}},
        {"pivot moves the rect, not the point",
         {0.5f, 0},
         {0.5f, 0},
         {0.5f, 0.25f},
         {0, 100},
         {40, 400},
         {580, 200, 40, 400}},
    };
    eng::World world;
    eng::GameObject* obj = world.CreateObject("w");
    auto& rt = obj->AddComponent<eng::RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        ExpectRect(c.want, rt.ComputeRect(parent));
    }
}

TEST(RectTransform, ScalesAboutThePivot) {
    eng::World world;
    eng::GameObject* obj = world.CreateObject("w");
    auto& rt = obj->AddComponent<eng::RectTransform>();
    // The anchors keep their default, the middle of the parent, so the pivot point is at 50, 50.
    // With the pivot in the lower-left corner, scaling by 2 and 0.5 turns 100 x 100 into 200 x 50
    // and leaves that corner in place; a central pivot would move it to -50, 25.
    rt.pivot = {0, 0};
    rt.sizeDelta = {100, 100};
    obj->transform().localScale = {2, 0.5f, 1};
    ExpectRect({50, 50, 200, 50}, rt.ComputeRect({0, 0, 100, 100}));
}

TEST(RectTransform, ScreenRectGoesThroughParentsAndCanvasScale) {
    eng::World world;
    world.input.screenWidth = 540;
    world.input.screenHeight = 960;
    eng::GameObject* root = world.CreateObject("canvas");
    auto& canvas = root->AddComponent<eng::Canvas>();
    canvas.referenceResolution = {1080, 1920};
    ASSERT_FLOAT_EQ(0.5f, canvas.scaleFactor());

    // A plain holder with no rect passes the canvas's rect through.
    eng::GameObject* holder = world.CreateObject("holder", root);
    eng::GameObject* panel = world.CreateObject("panel", holder);
    auto& panelRt = panel->AddComponent<eng::RectTransform>();
    panelRt.anchorMin = {1, 1};
    panelRt.anchorMax = {1, 1};
    panelRt.pivot = {1, 1};
    panelRt.sizeDelta = {400, 200};
    eng::GameObject* child = world.CreateObject("child", panel);
    auto& childRt = child->AddComponent<eng::RectTransform>();
    childRt.anchorMin = {0, 0};
    childRt.anchorMax = {0, 0};
    childRt.pivot = {0, 0};
    childRt.anchoredPosition = {20, 10};
    childRt.sizeDelta = {100, 100};

    // The panel hangs from the top-right corner of the 1080 x 1920 canvas: 1080 - 400 = 680 and
    // 1920 - 200 = 1720. The child's corner is then 700, 1730 in canvas units, and the scale of
    // 0.5 halves corner and size alike to 350, 865 and 50 x 50.
    ExpectRect({680, 1720, 400, 200}, panelRt.CanvasRect());
    ExpectRect({350, 865, 50, 50}, childRt.ScreenRect());
}

TEST(Canvas, MatchBlendsWidthAndHeightScales) {
    eng::World world;
    world.input.screenWidth = 1080;
    world.input.screenHeight = 960;  // half the reference height
    auto& canvas = world.CreateObject("c")->AddComponent<eng::Canvas>();
    canvas.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(1.0f, canvas.scaleFactor());
    canvas.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(0.5f, canvas.scaleFactor());
    canvas.matchWidthOrHeight = 0.5f;
    // The halfway blend is geometric: the scales 1 and 0.5 give the square root of 0.5, about
    // 0.707, where a plain average would give 0.75.
    EXPECT_NEAR(0.70710678f, canvas.scaleFactor(), 1e-5f);
    ExpectRect({0, 0, 1080 / canvas.scaleFactor(), 960 / canvas.scaleFactor()}, canvas.rootRect());
}

TEST(HorizontalLayoutGroup, ActiveChildrenLineUpByWidth) {
    eng::World world;
    eng::GameObject* row = world.CreateObject("row");
    auto& layout = row->AddComponent<eng::HorizontalLayoutGroup>();
    layout.spacing = 10;
    layout.paddingLeft = 5;
    // Children line up in the order of these calls. The pivots differ because Arrange positions
    // the pivot, not the left edge.
    auto child = [&](const char* name, float width, float pivotX) {
        auto& rt = world.CreateObject(name, row)->AddComponent<eng::RectTransform>();
        rt.sizeDelta = {width, 50};
        rt.pivot = {pivotX, 0.5f};
        return &rt;
    };
    eng::RectTransform* a = child("a", 100, 0);
    eng::RectTransform* hidden = child("hidden", 1000, 0);
    eng::RectTransform* b = child("b", 40, 0.5f);
    eng::RectTransform* c = child("c", 60, 1);
    // It lies between a and b, so if its 1000 units or its spacing were counted, b and c would
    // both land too far right.
    hidden->gameObject().SetActive(false);
    layout.Arrange();
    EXPECT_FLOAT_EQ(5, a->anchoredPosition.x);
    EXPECT_FLOAT_EQ(135, b->anchoredPosition.x);  // 5 + 100 + 10, then half its width to the pivot
    EXPECT_FLOAT_EQ(225, c->anchoredPosition.x);  // 115 + 40 + 10 + 60
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    eng::World world;
    auto& img = world.CreateObject("i")->AddComponent<eng::Image>();
    EXPECT_FLOAT_EQ(1.0f, img.fillAmount());
    img.SetFillAmount(-0.25f);
    EXPECT_FLOAT_EQ(0.0f, img.fillAmount());
    img.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(1.0f, img.fillAmount());
    img.SetFillAmount(0.3f);
    EXPECT_FLOAT_EQ(0.3f, img.fillAmount());
}

TEST(Image, FilledRectFollowsMethodAndOrigin) {
    using FM = eng::Image::FillMethod;
    struct Case {
        const char* what;
        FM method;
        int origin;
        Rect want;
    };
    const Rect full{10, 20, 200, 100};
    const Case cases[] = {
        {"vertical from bottom", FM::Vertical, eng::Image::OriginBottom, {10, 20, 200, 25}},
        {"vertical from top", FM::Vertical, eng::Image::OriginTop, {10, 95, 200, 25}},
        {"horizontal from left", FM::Horizontal, eng::Image::OriginLeft, {10, 20, 50, 100}},
        {"horizontal from right", FM::Horizontal, eng::Image::OriginRight, {160, 20, 50, 100}},
        {"radial is drawn by angle", FM::Radial360, 0, full},
        {"not filled", FM::None, 0, full},
    };
    eng::World world;
    auto& img = world.CreateObject("i")->AddComponent<eng::Image>();
    // The amount is set once and stays a quarter: 25 of the height 100 or 50 of the width 200.
    // From the top or the right the rect starts after the empty three quarters, so y is 20 + 75 =
    // 95 and x is 10 + 150 = 160.
    img.SetFillAmount(0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        ExpectRect(c.want, img.FilledRect(full));
    }
}

TEST(Image, MaterialIsCopiedPerImageOnFirstUse) {
    eng::World world;
    auto shared = std::make_shared<eng::Material>("UI/Glow");
    shared->SetColor("_Color", {0.2f, 0.3f, 0.4f, 1});
    auto& a = world.CreateObject("a")->AddComponent<eng::Image>();
    auto& b = world.CreateObject("b")->AddComponent<eng::Image>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    // Assigning a shared material makes no copy yet. The first call of material() makes the
    // image's own, so a colour written through it leaves the shared material and the other image
    // alone.
    EXPECT_FALSE(a.hasOwnMaterial());

    a.material().SetColor(eng::Color(5, 5, 5, 5));
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_EQ(eng::Color(5, 5, 5, 5), a.material().color());
    EXPECT_EQ("UI/Glow", a.material().shader);
    EXPECT_EQ(eng::Color(0.2f, 0.3f, 0.4f, 1), shared->color());
    EXPECT_EQ(eng::Color(0.2f, 0.3f, 0.4f, 1), b.sharedMaterial().color());

    // The second access reuses the image's own copy rather than copying the shared one again.
    EXPECT_EQ(&a.material(), &a.material());
    EXPECT_EQ(eng::Color(0.2f, 0.3f, 0.4f, 1), b.material().color());
    EXPECT_NE(&a.material(), &b.material());
}

TEST(Image, InstantiatedCopyGetsItsOwnMaterialToo) {
    eng::World world;
    eng::GameObject* tmpl = world.CreateTemplate("slot");
    auto& original = tmpl->AddComponent<eng::Image>();
    original.material().SetColor("_Tint", eng::Color::Red());

    eng::GameObject* copyObj = world.Instantiate(*tmpl);
    auto* copy = copyObj->GetComponent<eng::Image>();
    ASSERT_NE(nullptr, copy);
    // The copy starts out with the template image's colours in its shared material and makes its
    // own on the first call of material(). Without that step, the white set below would show
    // through in the template.
    EXPECT_FALSE(copy->hasOwnMaterial());
    EXPECT_EQ(eng::Color::Red(), copy->sharedMaterial().GetColor("_Tint"));
    copy->material().SetColor("_Tint", eng::Color::White());
    EXPECT_EQ(eng::Color::Red(), original.material().GetColor("_Tint"));
}

TEST(Button, ListenersRunInOrderAndCanBeRemoved) {
    eng::World world;
    auto& button = world.CreateObject("b")->AddComponent<eng::Button>();
    std::vector<std::string> calls;
    button.onClick.AddListener([&] { calls.push_back("first"); });
    const int second = button.onClick.AddListener([&] { calls.push_back("second"); });
    button.onClick.AddListener([&] { calls.push_back("third"); });
    button.onClick.Invoke();
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), calls);

    calls.clear();
    button.onClick.RemoveListener(second);
    button.onClick.RemoveListener(9999);  // unknown handles are ignored
    button.onClick.Invoke();
    EXPECT_EQ((std::vector<std::string>{"first", "third"}), calls);
}

TEST(Button, ListenerRemovingItselfDoesNotSkipTheNext) {
    eng::World world;
    auto& button = world.CreateObject("b")->AddComponent<eng::Button>();
    int selfCalls = 0, nextCalls = 0;
    // Declared before the lambda and captured by reference, because the handle is known only once
    // AddListener has returned; a captured copy would still be 0 when the listener runs.
    int self = 0;
    self = button.onClick.AddListener([&] {
        ++selfCalls;
        button.onClick.RemoveListener(self);
    });
    button.onClick.AddListener([&] { ++nextCalls; });
    // The first round runs both listeners and drops one, the second runs the other alone: 1 and 2.
    // A walk whose list shifted under it would skip the second listener in round one and count 1.
    button.onClick.Invoke();
    button.onClick.Invoke();
    EXPECT_EQ(1, selfCalls);
    EXPECT_EQ(2, nextCalls);
}

TEST(Button, ClickNeedsAnInteractableActiveButton) {
    eng::World world;
    eng::GameObject* obj = world.CreateObject("b");
    auto& button = obj->AddComponent<eng::Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    EXPECT_TRUE(button.Click());
    // Each switch is set back before the next is tried, so each refusal has a single cause. Only
    // the first click gets through, which the count of 1 confirms.
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    button.interactable = true;
    obj->SetActive(false);
    EXPECT_FALSE(button.Click());
    obj->SetActive(true);
    button.SetEnabled(false);
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(1, clicks);
}

// A screen of two canvases: a bottom bar with a button, a decoration and an overlapping pair of buttons.
class HitTestFixture : public ::testing::Test {
protected:
    // With anchors and pivot at the lower-left corner, r is simply the rect relative to the
    // parent's corner. The icon at 10, 10 inside Play at 100, 100 thus covers 110 to 160 both ways
    // on the canvas.
    eng::GameObject* Widget(const std::string& name, eng::GameObject* parent, Rect r) {
        eng::GameObject* obj = world.CreateObject(name, parent);
        auto& rt = obj->AddComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        return obj;
    }
    // The image gives the button an area to hit, as hit tests look for touch targets, and the
    // listener counts presses. It keeps a reference to counter, which must outlive the button's
    // last click; the fixture passes its own members.
    eng::Button& ButtonWidget(const std::string& name, eng::GameObject* parent, Rect r, int& counter) {
        eng::GameObject* obj = Widget(name, parent, r);
        obj->AddComponent<eng::Image>();
        auto& b = obj->AddComponent<eng::Button>();
        b.onClick.AddListener([&counter] { ++counter; });
        return b;
    }
    void SetUp() override {
        bottom = world.CreateObject("Bottom");
        bottomCanvas = &bottom->AddComponent<eng::Canvas>();
        top = world.CreateObject("Top");
        topCanvas = &top->AddComponent<eng::Canvas>();
        // The later-made canvas is below: sort order, not creation, decides.
        topCanvas->sortingOrder = -1;
        bottomCanvas->sortingOrder = 3;

        ButtonWidget("Play", bottom, {100, 100, 200, 100}, playClicks);
        eng::GameObject* deco = Widget("Deco", bottom, {500, 500, 100, 100});
        deco->AddComponent<eng::Image>().raycastTarget = false;
        // These two share the area from 750 to 900 across and 150 to 300 up, so a press at 800,
        // 200 falls on both.
        ButtonWidget("Under", bottom, {700, 100, 200, 200}, underClicks);
        ButtonWidget("Over", bottom, {750, 150, 200, 200}, overClicks);
        ButtonWidget("Hidden", top, {100, 100, 200, 100}, hiddenClicks);
        // A picture on a button bubbles the press up to it.
        eng::GameObject* icon = Widget("Icon", world.FindObject("Play"), {10, 10, 50, 50});
        icon->AddComponent<eng::Image>();
    }

    eng::World world;
    eng::GameObject* bottom = nullptr;
    eng::GameObject* top = nullptr;
    eng::Canvas* bottomCanvas = nullptr;
    eng::Canvas* topCanvas = nullptr;
    int playClicks = 0, underClicks = 0, overClicks = 0, hiddenClicks = 0;
};

TEST_F(HitTestFixture, CanvasInstallsTheTouchTestIntoInput) {
    ASSERT_TRUE(static_cast<bool>(world.input.uiHitTest));
    eng::Touch over;
    over.fingerId = 0;
    over.position = {150, 150};
    eng::Touch away = over;
    away.fingerId = 1;
    away.position = {540, 1500};
    world.input.AddTouch(over);
    world.input.AddTouch(away);
    EXPECT_TRUE(world.input.IsPointerOverUI(0));
    EXPECT_FALSE(world.input.IsPointerOverUI(1));
}

TEST_F(HitTestFixture, OnlyActiveTouchTargetsOnEnabledCanvasesCount) {
    EXPECT_TRUE(eng::UIHitTest::IsOverUI(world, {150, 150}));
    EXPECT_TRUE(eng::UIHitTest::IsOverUI(world, {100, 100}));   // the edge belongs to the button
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, {550, 550}));  // decoration only
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, {50, 50}));

    // The point is uncovered layer by layer: without Play the button below is found, and without
    // its canvas nothing is. The last check then turns off the other canvas, whose buttons Under
    // and Over are still active themselves.
    world.FindObject("Play")->SetActive(false);
    // The top canvas's button lies under the same point, so the point stays covered.
    EXPECT_EQ(world.FindObject("Hidden"), eng::UIHitTest::TopAt(world, {150, 150}));
    topCanvas->SetEnabled(false);
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, {150, 150}));
    bottomCanvas->SetEnabled(false);
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, {800, 200}));
}

TEST_F(HitTestFixture, TopWidgetTakesThePress) {
    // Overlap of Under and Over: the later sibling lies on top.
    EXPECT_TRUE(eng::UIHitTest::ClickAt(world, {800, 200}));
    EXPECT_EQ(1, overClicks);
    EXPECT_EQ(0, underClicks);
    // Higher sort order wins over a canvas drawn below it.
    EXPECT_TRUE(eng::UIHitTest::ClickAt(world, {250, 150}));
    EXPECT_EQ(1, playClicks);
    EXPECT_EQ(0, hiddenClicks);
    // The icon on the button passes the press to its button.
    EXPECT_TRUE(eng::UIHitTest::ClickAt(world, {125, 125}));
    EXPECT_EQ(2, playClicks);
}

TEST_F(HitTestFixture, BlockedPressesReportFailure) {
    EXPECT_FALSE(eng::UIHitTest::ClickAt(world, {550, 550}));
    eng::UIHitTest::FindButton(world, "Over")->interactable = false;
    // A disabled button still covers what is under it, but nothing reacts.
    EXPECT_FALSE(eng::UIHitTest::ClickAt(world, {800, 200}));
    EXPECT_EQ(0, overClicks);
    EXPECT_EQ(0, underClicks);
}

TEST_F(HitTestFixture, FindButtonByName) {
    eng::Button* b = eng::UIHitTest::FindButton(world, "Under");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("Under", b->gameObject().name());
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(1, underClicks);
    EXPECT_EQ(nullptr, eng::UIHitTest::FindButton(world, "Nope"));
    // Inactive objects are left out of the search, so a null result does not mean that no such
    // button exists.
    world.FindObject("Under")->SetActive(false);
    EXPECT_EQ(nullptr, eng::UIHitTest::FindButton(world, "Under"));
}

TEST(UIHitTest, NestedDisabledCanvasHidesItsWidgets) {
    eng::World world;
    eng::GameObject* root = world.CreateObject("Root");
    root->AddComponent<eng::Canvas>();
    eng::GameObject* inner = world.CreateObject("Inner", root);
    auto& innerCanvas = inner->AddComponent<eng::Canvas>();
    eng::GameObject* b = world.CreateObject("B", inner);
    auto& rt = b->AddComponent<eng::RectTransform>();
    rt.anchoredPosition = {0, 0};
    b->AddComponent<eng::Image>();
    const Vec2 centre{540, 960};
    EXPECT_TRUE(eng::UIHitTest::IsOverUI(world, centre));
    innerCanvas.SetEnabled(false);
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, centre));
    // Switched on again so that only the outer canvas can hide the widget in the last check: both
    // canvases above it have to be enabled.
    innerCanvas.SetEnabled(true);
    root->GetComponent<eng::Canvas>()->SetEnabled(false);
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, centre));
}

}  // namespace
