/*
 * Checks the bloom strength that PostProcessManager writes into a profile, frame by frame, against
 * a sine around the start value plus a flare that fades after a spell. The manager notices the
 * spell through the player's cast count, and destroying its object must restore the start value. A
 * profile with no bloom must not gain one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/PlayerWizard.h"
#include "game/fx/PostProcessManager.h"

namespace {

// A quarter second is exact in binary, so repeated steps add no rounding, and two of them make up
// the flare time of 0.5 s.
constexpr float kPulseStep = 0.25f;

TEST(PostProcessManagerTest, TheBloomBreathesAroundItsStartValueFlaresOnACastAndIsPutBack) {
    eng::World world;
    PlayerWizard& player = world.CreateObject("Player")->AddComponent<PlayerWizard>();
    auto profile = std::make_shared<eng::PostProcessProfile>();
    profile->bloom = eng::BloomSettings{1.2f};
    eng::GameObject* holder = world.CreateObject("PostProcessManager");
    auto& manager = holder->AddComponent<PostProcessManager>();
    manager.profile = profile;
    manager.castFlare = 1;
    manager.castFlareTime = 0.5f;
    for (int i = 0; i < 5; ++i) {
        world.Step(kPulseStep);
        const float t = world.time.time - kPulseStep;  // the frame's own time (the clock moves on as it ends)
        EXPECT_NEAR(profile->bloom->intensity, 1.2f + std::sin(t * 2) * 0.4f, 1e-5f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(manager.bloomIntensity, 1.2f);

    ++player.lastCast.count;  // a spell took effect
    world.Step(kPulseStep);
    EXPECT_NEAR(profile->bloom->intensity, 1.2f + std::sin((world.time.time - kPulseStep) * 2) * 0.4f + 1, 1e-5f);
    world.Step(kPulseStep);
    // The flare is 1 in the frame that sees the cast; 0.25 s later half of its 0.5 s has passed,
    // leaving 0.5.
    EXPECT_NEAR(profile->bloom->intensity, 1.2f + std::sin((world.time.time - kPulseStep) * 2) * 0.4f + 0.5f, 1e-5f);
    world.Step(kPulseStep);
    world.Step(kPulseStep);
    // This frame is 0.75 s after the cast, past the flare time, so the sine stands alone again.
    EXPECT_NEAR(profile->bloom->intensity, 1.2f + std::sin((world.time.time - kPulseStep) * 2) * 0.4f, 1e-5f) << "faded";

    world.Destroy(holder);
    world.Step(kPulseStep);
    EXPECT_FLOAT_EQ(profile->bloom->intensity, 1.2f) << "put back when the manager goes";
}

TEST(PostProcessManagerTest, AProfileWithoutBloomIsLeftAlone) {
    eng::World world;
    auto profile = std::make_shared<eng::PostProcessProfile>();
    eng::GameObject* holder = world.CreateObject("PostProcessManager");
    holder->AddComponent<PostProcessManager>().profile = profile;
    world.Step(kPulseStep);
    world.Destroy(holder);
    world.Step(kPulseStep);
    EXPECT_FALSE(profile->bloom.has_value());
}

}  // namespace
