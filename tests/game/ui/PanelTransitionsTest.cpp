/*
 * Steps small worlds by hand to check how panels come and go: a banner that follows its animator's
 * states, a veil that clears over a newly shown panel, and a fading copy left behind by a closed
 * one. Each test builds its own world, so positions and alpha values are read at known times after
 * a trigger or an activation. The veil and ghost tests share one panel, whose counts of images,
 * texts and buttons the ghost test relies on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/BannerMotion.h"
#include "game/ui/FadeIn.h"
#include "game/ui/PanelGhost.h"

namespace {

constexpr float kTransitionStep = 1.0f / 60.0f;

// Runs whole steps until the time is covered. The small tolerance absorbs the rounding of summed
// sixtieths: 0.2 s takes 12 steps, where an exact comparison could add a thirteenth.
void StepFor(eng::World& world, float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kTransitionStep) world.Step(kTransitionStep);
}

// Builds Panel > OkButton > OkLabel at the root of the world: two images, one button and one text.
// Callers that need a parent move the panel themselves.
eng::GameObject* PanelWithButton(eng::World& world) {
    eng::GameObject* panel = world.CreateObject("Panel");
    panel->AddComponent<eng::RectTransform>().anchoredPosition = {0, 300};
    panel->AddComponent<eng::Image>().color = {0.2f, 0.1f, 0.1f, 0.9f};
    eng::GameObject* button = world.CreateObject("OkButton", panel);
    button->AddComponent<eng::RectTransform>();
    button->AddComponent<eng::Image>();
    button->AddComponent<eng::Button>();
    eng::GameObject* label = world.CreateObject("OkLabel", button);
    label->AddComponent<eng::RectTransform>();
    label->AddComponent<eng::Text>().text = "OK";
    return panel;
}

// The stage banner's states as the run plays them: it must be seen coming in, resting and leaving.
TEST(BannerMotion, TheBannerDropsInRestsAndRisesAwayWithItsAnimatorsStates) {
    eng::World world;
    eng::GameObject* banner = world.CreateObject("StageBanner");
    auto& rect = banner->AddComponent<eng::RectTransform>();
    // This is the resting place. The motion is measured against it and must bring the banner back
    // to it.
    rect.anchoredPosition = {0, -260};
    auto& plate = banner->AddComponent<eng::Image>();
    auto c = std::make_shared<eng::AnimatorController>();
    c->defaultState = "Hidden";
    c->states.push_back({"Hidden", {"banner_hidden", 1, true, {}}, ""});
    // Intro lasts 0.3 s without looping and then passes to Shown by itself; Outro does the same
    // towards Hidden. The test therefore triggers just these two states.
    c->states.push_back({"Intro", {"banner_intro", 0.3f, false, {}}, "Shown"});
    c->states.push_back({"Shown", {"banner_shown", 1, true, {}}, ""});
    c->states.push_back({"Outro", {"banner_outro", 0.3f, false, {}}, "Hidden"});
    c->transitions.push_back({"Intro", "Intro", {}});
    c->transitions.push_back({"Outro", "Outro", {}});
    auto& animator = banner->AddComponent<eng::Animator>();
    animator.controller = c;
    banner->AddComponent<BannerMotion>();

    // The motion needs a step to apply the Hidden state, as the plate is not made clear by hand.
    world.Step(kTransitionStep);
    EXPECT_FLOAT_EQ(0, plate.color.a) << "hidden, the banner is clear";
    animator.SetTrigger("Intro");
    world.Step(kTransitionStep);
    // Two steps are about 0.03 s of the 0.3 s intro, early enough for the banner to be still well
    // above its place and mostly clear.
    world.Step(kTransitionStep);
    EXPECT_GT(rect.anchoredPosition.y, -260 + 20) << "it comes in from above its place";
    EXPECT_LT(plate.color.a, 0.5f);
    // With the two steps before it this makes about 0.43 s, past the end of the intro, so the
    // banner is at rest.
    StepFor(world, 0.4f);
    EXPECT_EQ("Shown", animator.GetCurrentStateName());
    EXPECT_NEAR(-260, rect.anchoredPosition.y, 1e-3f);
    EXPECT_FLOAT_EQ(1, plate.color.a);
    animator.SetTrigger("Outro");
    // 0.2 s is two thirds of the outro: the banner has visibly moved and faded but has not yet
    // reached Hidden, where its alpha would be 0.
    StepFor(world, 0.2f);
    EXPECT_GT(rect.anchoredPosition.y, -260) << "it rises as it leaves";
    EXPECT_LT(plate.color.a, 0.8f);
    EXPECT_GT(plate.color.a, 0.0f);
}

TEST(FadeIn, AVeilOverThePanelClearsEachTimeItIsShownAndNeverTakesATouch) {
    eng::World world;
    eng::GameObject* panel = PanelWithButton(world);
    FadeIn& fade = FadeIn::Cover(*panel, {0.1f, 0.05f, 0.05f, 1});
    eng::Image* veil = fade.gameObject().GetComponent<eng::Image>();
    ASSERT_NE(nullptr, veil);
    // The veil lies over the button, so as a raycast target it would swallow taps until it had
    // cleared.
    EXPECT_FALSE(veil->raycastTarget);
    const eng::Transform& t = panel->transform();
    // Later siblings are drawn over earlier ones, so the veil has to be the last child to cover
    // the button.
    EXPECT_EQ(&fade.gameObject(), &t.GetChild(t.childCount() - 1)->gameObject()) << "laid over all the panel holds";
    const eng::Vec2 buttonAt = world.FindObject("OkButton")->GetComponent<eng::RectTransform>()->anchoredPosition;
    // The second pass finds the veil at 0 from the first, so it shows that activating the panel
    // starts the fade again.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        // Read before any step: the veil must be opaque from the moment of activation, or the bare
        // panel would flash for a frame.
        EXPECT_FLOAT_EQ(1, veil->color.a);
        world.Step(kTransitionStep);
        const float early = veil->color.a;
        EXPECT_GT(early, 0.5f);
        EXPECT_LT(early, 1.0f);
        StepFor(world, 0.25f);
        EXPECT_FLOAT_EQ(0, veil->color.a);
        EXPECT_EQ(buttonAt, world.FindObject("OkButton")->GetComponent<eng::RectTransform>()->anchoredPosition)
            << "nothing moved: a quick tap lands where the button stays";
        panel->SetActive(false);
        panel->SetActive(true);
    }
}

TEST(PanelGhost, AClosedPanelLeavesAFadingCopyWithNoControlsThatGoesAway) {
    eng::World world;
    eng::GameObject* layer = world.CreateObject("Layer");
    layer->AddComponent<eng::RectTransform>();
    eng::GameObject* panel = PanelWithButton(world);
    panel->transform().SetParent(&layer->transform());
    // The copy is taken while the panel is still active. Hiding the panel first would leave no
    // ghost, as the last check of this test shows.
    PanelGhost* ghost = PanelGhost::Leave(*panel, layer);
    ASSERT_NE(nullptr, ghost);
    // A copy found under the same name could be returned in the panel's place, and code that looks
    // objects up by name would then act on the ghost.
    EXPECT_EQ(panel, world.FindObject("Panel")) << "looked up by name, the panel is still the panel";
    EXPECT_EQ(world.FindObject("OkButton"), &panel->transform().GetChild(0)->gameObject());
    panel->SetActive(false);

    std::vector<eng::Button*> buttons;
    // The last argument takes in inactive objects too, so a button that was merely switched off
    // would still be found.
    ghost->gameObject().GetComponentsInChildren<eng::Button>(buttons, true);
    EXPECT_TRUE(buttons.empty()) << "the copy takes no press";
    std::vector<eng::Image*> images;
    ghost->gameObject().GetComponentsInChildren<eng::Image>(images, true);
    // One image is the panel's backing and the other the button's; the copy keeps the look without
    // the control.
    ASSERT_EQ(2u, images.size());
    for (const eng::Image* i : images) EXPECT_FALSE(i->raycastTarget);
    std::vector<eng::Text*> texts;
    ghost->gameObject().GetComponentsInChildren<eng::Text>(texts, true);
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("OK", texts[0]->text);

    const float backing = images[0]->color.a;
    // The reference turns null when the ghost is destroyed, while the raw pointer would be left
    // dangling.
    eng::Ref<PanelGhost> ghostRef(ghost);
    world.Step(kTransitionStep);
    ASSERT_TRUE(ghostRef.get());
    EXPECT_LT(images[0]->color.a, backing);
    EXPECT_GT(images[0]->color.a, 0.0f);
    StepFor(world, PanelGhost::kDuration + 0.1f);
    EXPECT_FALSE(ghostRef.get()) << "gone once faded";

    EXPECT_EQ(nullptr, PanelGhost::Leave(*panel, layer)) << "a hidden panel leaves nothing";
}

// On a phone with a notch a ghost starts exactly where its panel was: both safe-area rules come along.
TEST(PanelGhost, TheCopyKeepsThePanelsSafeAreaPlacing) {
    eng::World world;
    world.input.screenWidth = 1080;
    world.input.screenHeight = 2400;
    // Without insets the safe area equals the screen, and a copy that lost both rules would still
    // land in the right place.
    world.input.safeInsets = {140, 0, 60, 0};
    eng::GameObject* layer = world.CreateObject("Layer");
    layer->AddComponent<eng::Canvas>();
    layer->AddComponent<eng::RectTransform>();
    // Two shapes of safe placing: the panel laid in the safe rect, and a sheet that keeps its children inside it.
    for (bool ownPlace : {true, false}) {
        SCOPED_TRACE(ownPlace ? "in the safe area" : "children in the safe area");
        eng::GameObject* panel = PanelWithButton(world);
        panel->transform().SetParent(&layer->transform());
        auto* rect = panel->GetComponent<eng::RectTransform>();
        // The first shape hangs from one corner with a fixed size; the second stretches over its
        // parent, so its size delta is zero.
        rect->anchorMin = ownPlace ? eng::Vec2{0, 1} : eng::Vec2{0, 0};
        rect->anchorMax = ownPlace ? eng::Vec2{0, 1} : eng::Vec2{1, 1};
        rect->pivot = {0, 1};
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = ownPlace ? eng::Vec2{600, 400} : eng::Vec2{0, 0};
        // Exactly one rule is on in each pass, so losing either in the copy makes that pass fail.
        rect->inSafeArea = ownPlace;
        rect->safeAreaForChildren = !ownPlace;
        auto* button = panel->transform().GetChild(0)->gameObject().GetComponent<eng::RectTransform>();
        // The button sits in the same corner, where a shift caused by its parent's rule shows
        // directly in its screen rectangle.
        button->anchorMin = button->anchorMax = button->pivot = {0, 1};
        button->anchoredPosition = {0, 0};
        button->sizeDelta = {200, 200};

        PanelGhost* ghost = PanelGhost::Leave(*panel, layer);
        ASSERT_NE(nullptr, ghost);
        const auto* ghostRect = ghost->gameObject().GetComponent<eng::RectTransform>();
        const auto* ghostButton = ghost->transform().GetChild(0)->gameObject().GetComponent<eng::RectTransform>();
        // The button is compared as well, because the rule for children moves them and not the
        // sheet. No step has run yet, so this is the ghost's starting place.
        for (auto [want, got] : {std::pair{rect, ghostRect}, std::pair{button, ghostButton}}) {
            const eng::Rect a = want->ScreenRect(), b = got->ScreenRect();
            EXPECT_FLOAT_EQ(a.x, b.x);
            EXPECT_FLOAT_EQ(a.y, b.y);
            EXPECT_FLOAT_EQ(a.width, b.width);
            EXPECT_FLOAT_EQ(a.height, b.height);
        }
        world.Destroy(panel);
        world.Destroy(&ghost->gameObject());
        // The step lets both removals go through before the next pass builds another panel with
        // the same names.
        world.Step(kTransitionStep);
    }
}

}  // namespace
