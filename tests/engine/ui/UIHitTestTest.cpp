#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHitTest.h"

namespace {

// The widget under a point found the plain way: every object's rectangle resolved on its own through
// RectTransform::ScreenRect, every component looked up by GetComponent. The hit test must agree with it.
bool OracleCanvasShown(const eng::Canvas& canvas) {
    for (const eng::Transform* t = &canvas.gameObject().transform(); t; t = t->parent())
        if (const eng::Canvas* c = t->gameObject().GetComponent<eng::Canvas>())
            if (!c->enabled()) return false;
    return true;
}

bool OracleTakesTouch(const eng::GameObject& obj) {
    const auto* img = obj.GetComponent<eng::Image>();
    const auto* text = obj.GetComponent<eng::Text>();
    const auto* button = obj.GetComponent<eng::Button>();
    return (img && img->raycastTarget && img->isActiveAndEnabled()) ||
           (text && text->raycastTarget && text->isActiveAndEnabled()) || (button && button->isActiveAndEnabled());
}

void OracleVisit(eng::GameObject& obj, const eng::Canvas& root, eng::Vec2 p, eng::GameObject*& top) {
    if (!obj.activeInHierarchy()) return;
    if (const auto* c = obj.GetComponent<eng::Canvas>(); c && c != &root) return;
    const auto* rt = obj.GetComponent<eng::RectTransform>();
    if (OracleTakesTouch(obj) && rt && rt->ScreenRect().Contains(p)) top = &obj;
    if (const auto* mask = obj.GetComponent<eng::RectMask>();
        mask && mask->enabled() && rt && !rt->ScreenRect().Contains(p))
        return;
    for (eng::Transform* child : obj.transform().children()) OracleVisit(child->gameObject(), root, p, top);
}

eng::GameObject* OracleTopAt(const eng::World& world, eng::Vec2 p) {
    std::vector<eng::Canvas*> canvases;
    world.FindAll<eng::Canvas>(canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const eng::Canvas* a, const eng::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    eng::GameObject* top = nullptr;
    for (const eng::Canvas* canvas : canvases)
        if (OracleCanvasShown(*canvas)) OracleVisit(canvas->gameObject(), *canvas, p, top);
    return top;
}

// A random interface: canvases of several sort orders and scales, nested canvases, objects with and without a
// rectangle (those pass their parent's through), scaled objects, children placed outside their parents, masks,
// hidden objects, disabled components and a removed component; a device's insets, canvases that expand to the
// screen, and widgets laid in the safe rect or keeping their children inside it.
void BuildRandomInterface(eng::World& world, std::mt19937& rng) {
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    world.input.screenWidth = 540;
    world.input.screenHeight = 960;
    world.input.safeInsets = {uniform(0, 120), uniform(0, 40), uniform(0, 90), uniform(0, 40)};
    std::vector<eng::GameObject*> objects;
    for (int c = 0; c < 3; ++c) {
        eng::GameObject* root = world.CreateObject("Canvas" + std::to_string(c));
        auto& canvas = root->AddComponent<eng::Canvas>();
        canvas.sortingOrder = static_cast<int>(uniform(-2, 3));
        canvas.referenceResolution = {uniform(400, 1200), uniform(700, 2000)};
        canvas.matchWidthOrHeight = uniform(0, 1);
        if (chance(0.5)) canvas.scaleMode = eng::Canvas::ScaleMode::Expand;
        objects.push_back(root);
    }
    for (int i = 0; i < 70; ++i) {
        eng::GameObject* parent = objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)];
        eng::GameObject* obj = world.CreateObject("W" + std::to_string(i), parent);
        if (chance(0.85)) {
            auto& rt = obj->AddComponent<eng::RectTransform>();
            rt.anchorMin = {uniform(0, 0.6f), uniform(0, 0.6f)};
            rt.anchorMax = {rt.anchorMin.x + uniform(0, 0.4f), rt.anchorMin.y + uniform(0, 0.4f)};
            rt.pivot = {uniform(0, 1), uniform(0, 1)};
            rt.anchoredPosition = {uniform(-300, 300), uniform(-300, 300)};
            rt.sizeDelta = {uniform(-50, 400), uniform(-50, 400)};
            rt.inSafeArea = chance(0.2);
            rt.safeAreaForChildren = chance(0.2);
        }
        if (chance(0.2)) obj->transform().localScale = {uniform(0.5f, 1.5f), uniform(0.5f, 1.5f), 1};
        if (chance(0.5)) obj->AddComponent<eng::Image>().raycastTarget = chance(0.7);
        if (chance(0.15)) obj->AddComponent<eng::Text>().raycastTarget = chance(0.5);
        if (chance(0.3)) {
            auto& b = obj->AddComponent<eng::Button>();
            if (chance(0.2)) b.SetEnabled(false);
        }
        if (chance(0.1)) obj->AddComponent<eng::RectMask>().SetEnabled(chance(0.8));
        if (chance(0.05)) obj->AddComponent<eng::Canvas>().sortingOrder = static_cast<int>(uniform(-2, 3));
        if (chance(0.05)) world.Destroy(&obj->AddComponent<eng::Image>());  // waiting for removal: not a target
        if (chance(0.08)) obj->SetActive(false);
        objects.push_back(obj);
    }
}

TEST(UIHitTestAgreement, FindsTheSameWidgetAsResolvingEachObjectOnItsOwn) {
    std::mt19937 rng(20270101);
    int hits = 0;
    for (int tree = 0; tree < 40; ++tree) {
        eng::World world;
        BuildRandomInterface(world, rng);
        for (int i = 0; i < 150; ++i) {
            const eng::Vec2 p{std::uniform_real_distribution<float>(-20, 560)(rng),
                              std::uniform_real_distribution<float>(-20, 980)(rng)};
            eng::GameObject* want = OracleTopAt(world, p);
            ASSERT_EQ(want, eng::UIHitTest::TopAt(world, p)) << "tree " << tree << " at (" << p.x << ", " << p.y
                                                             << "): expected " << (want ? want->name() : "nothing");
            hits += want != nullptr;
        }
    }
    // The trees must exercise the test: most points land on some widget, some on none.
    EXPECT_GT(hits, 40 * 150 / 4);
    EXPECT_LT(hits, 40 * 150);
}

// Finds by name follow the interface as it changes, and answer with the oldest button as a walk in creation
// order would, whichever object joined the name first.
TEST(UIHitTestFindButton, FollowsObjectsAddedRenamedShownHiddenAndRemoved) {
    eng::World world;
    world.CreateObject("Canvas")->AddComponent<eng::Canvas>();
    eng::GameObject* canvas = world.FindObject("Canvas");
    eng::GameObject* older = world.CreateObject("Spare", canvas);
    eng::Button& olderButton = older->AddComponent<eng::Button>();
    eng::GameObject* ok = world.CreateObject("Ok", canvas);
    eng::Button& okButton = ok->AddComponent<eng::Button>();
    EXPECT_EQ(&okButton, eng::UIHitTest::FindButton(world, "Ok"));

    older->SetName("Ok");
    EXPECT_EQ(&olderButton, eng::UIHitTest::FindButton(world, "Ok")) << "the older button comes first";
    EXPECT_EQ(nullptr, eng::UIHitTest::FindButton(world, "Spare"));
    canvas->SetActive(false);
    EXPECT_EQ(nullptr, eng::UIHitTest::FindButton(world, "Ok")) << "a hidden screen's buttons are not found";
    canvas->SetActive(true);
    older->SetActive(false);
    EXPECT_EQ(&okButton, eng::UIHitTest::FindButton(world, "Ok"));
    older->SetActive(true);

    // A button added later to the older object is younger than the other object's button.
    world.Destroy(&olderButton);
    EXPECT_EQ(&okButton, eng::UIHitTest::FindButton(world, "Ok")) << "a button waiting for removal is not found";
    world.Step(0.1f);
    older->AddComponent<eng::Button>();
    EXPECT_EQ(&okButton, eng::UIHitTest::FindButton(world, "Ok"));

    world.DestroyImmediate(ok);
    ASSERT_NE(nullptr, eng::UIHitTest::FindButton(world, "Ok"));
    EXPECT_EQ(older, &eng::UIHitTest::FindButton(world, "Ok")->gameObject());
    world.CreateObject("Label", canvas)->SetName("Ok");  // a name without a button
    world.DestroyImmediate(older);
    EXPECT_EQ(nullptr, eng::UIHitTest::FindButton(world, "Ok"));
}

}  // namespace
