/*
 * Checks that a SlideIn panel jumps to its offset when shown, glides back to its resting place,
 * and is at rest again whenever it is hidden, even half way.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SlideIn.h"

namespace {

TEST(SlideIn, APanelShownStartsAwayAndSettlesInPlaceEachTimeItIsShown) {
    eng::World world;
    eng::GameObject* panel = world.CreateObject("Panel");
    auto& rect = panel->AddComponent<eng::RectTransform>();
    rect.anchoredPosition = {10, 40};
    auto& slide = panel->AddComponent<SlideIn>();
    slide.offset = {0, -200};
    slide.duration = 0.2f;
    panel->SetActive(false);
    EXPECT_EQ(rect.anchoredPosition.y, 40);  // hidden, it rests in place

    for (int showing = 0; showing < 2; ++showing) {
        panel->SetActive(true);
        // The start is the resting place plus the offset: 40 - 200 = -160.
        EXPECT_EQ(rect.anchoredPosition.y, -160) << showing;
        world.Step(0.05f);
        EXPECT_GT(rect.anchoredPosition.y, -160) << showing;
        EXPECT_LT(rect.anchoredPosition.y, 40) << showing;
        // With the step above this makes 0.3 s, well past the duration of 0.2 s, so the panel must
        // rest at exactly 40 rather than near it.
        for (int i = 0; i < 5; ++i) world.Step(0.05f);
        EXPECT_EQ(rect.anchoredPosition.y, 40) << showing;
        EXPECT_EQ(rect.anchoredPosition.x, 10) << showing;
        EXPECT_FALSE(slide.sliding());
        // Hidden in the middle of a slide, it is back in place for the next showing.
        panel->SetActive(false);
    }
    panel->SetActive(true);
    world.Step(0.05f);
    panel->SetActive(false);
    EXPECT_EQ(rect.anchoredPosition.y, 40);
}

}  // namespace
