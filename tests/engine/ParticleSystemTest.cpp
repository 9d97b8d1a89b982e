/*
 * Drives particle systems through world steps of 0.1 s and checks their counts, states and ages.
 * The shared settings make the arithmetic easy: rate 10 gives one particle per step, and a
 * lifetime of 0.35 s lets each be seen at four ages. A system passes from playing to stopped in
 * two stages, first ending emission and then waiting for its last particles. The later tests cover
 * bursts, children and extreme settings.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    eng::World world;
    // The values are set after the component was added, so they must take effect on a system that
    // may already be playing.
    eng::ParticleSystem& Make(eng::GameObject* parent = nullptr) {
        auto& ps = world.CreateObject("ps", parent)->AddComponent<eng::ParticleSystem>();
        ps.emissionRate = 10;
        ps.startLifetime = 0.35f;
        ps.duration = 0.5f;
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.1f);
    }
};

TEST_F(ParticleSystemTest, PlaysOnAwakeEmitsByRateAndEndsAfterItsDuration) {
    eng::ParticleSystem& ps = Make();
    EXPECT_TRUE(ps.isPlaying());
    Frames(3);
    EXPECT_EQ(3, ps.particleCount()) << "one particle per 0.1 s at rate 10";
    // Five steps make 0.5 s, exactly the duration.
    Frames(2);
    EXPECT_FALSE(ps.isPlaying()) << "a non-looping showing ends after its duration";
    EXPECT_FALSE(ps.isStopped()) << "its particles are still alive";
    int left = ps.particleCount();
    EXPECT_GT(left, 0);
    // Another 0.4 s outlasts the 0.35 s lifetime, so even the newest particle is gone.
    Frames(4);
    EXPECT_EQ(0, ps.particleCount());
    EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingAndStopLetsParticlesFinish) {
    eng::ParticleSystem& ps = Make();
    ps.looping = true;
    Frames(20);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(4, ps.particleCount()) << "lifetime 0.35 s at rate 10: the newest four are alive";
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    // The living particles are aged 0, 0.1, 0.2 and 0.3 s. One step takes the oldest past 0.35 s
    // and leaves three; three more take the youngest to 0.4 s.
    Frames(1);
    EXPECT_EQ(3, ps.particleCount());
    Frames(3);
    EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, PauseFreezesParticlesAndPlayResumesWhereItWas) {
    eng::ParticleSystem& ps = Make();
    ps.looping = true;
    Frames(2);
    const float time = ps.time();
    // A copy, not a reference; otherwise the loop below would compare the live particles with
    // themselves.
    const auto before = ps.particles();
    ps.Pause();
    EXPECT_TRUE(ps.isPaused());
    EXPECT_FALSE(ps.isPlaying());
    Frames(5);
    ASSERT_EQ(before.size(), ps.particles().size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].age, ps.particles()[i].age);
        EXPECT_EQ(before[i].position, ps.particles()[i].position);
    }
    ps.Play();
    EXPECT_FLOAT_EQ(time, ps.time()) << "resuming is not restarting";
    // One more step adds one particle to the two from before the pause, and none has expired yet.
    Frames(1);
    EXPECT_EQ(3, ps.particleCount());
}

TEST_F(ParticleSystemTest, EmitAddsAtOnceUpToTheLimitAndMovesParticles) {
    eng::ParticleSystem& ps = Make();
    // Stopped before the first step, so the rate adds nothing and the counts below come from Emit,
    // which works on a stopped system.
    ps.Stop();
    ps.maxParticles = 5;
    ps.transform().localPosition = {1, 2, 3};
    ps.Emit(3);
    EXPECT_EQ(3, ps.particleCount());
    for (const eng::Particle& p : ps.particles()) EXPECT_EQ(eng::Vec3(1, 2, 3), p.position);
    ps.Emit(10);
    EXPECT_EQ(5, ps.particleCount());
    Frames(1);
    for (const eng::Particle& p : ps.particles()) {
        // Measures the distance travelled, so the check holds whatever direction a particle was
        // given.
        EXPECT_NEAR(0.1f * ps.startSpeed, (p.position - eng::Vec3(1, 2, 3)).Magnitude(), 1e-4f);
    }
    ps.Clear();
    EXPECT_EQ(0, ps.particleCount());
}

TEST_F(ParticleSystemTest, PlayStopAndPauseReachChildrenUnlessTold) {
    eng::ParticleSystem& root = Make();
    eng::ParticleSystem& child = Make(&root.gameObject());
    root.Stop();
    EXPECT_FALSE(child.isPlaying());
    // Passing false limits the call to root, so the child stays stopped until the plain Play
    // below.
    root.Play(false);
    EXPECT_TRUE(root.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    root.Play();
    EXPECT_TRUE(child.isPlaying());
    root.Pause(false);
    EXPECT_TRUE(child.isPlaying());
}

TEST_F(ParticleSystemTest, ExtremeSettingsFromContentNeitherHangNorCrash) {
    eng::ParticleSystem& flood = Make();
    flood.looping = true;
    flood.emissionRate = 1e12f;  // carry far beyond where adding 1 to a float changes it
    flood.maxParticles = 50;
    // Each step makes 1e11 particles due. Floats of that size are 8192 apart, so a loop that
    // subtracts 1 per particle would not end.
    Frames(3);
    EXPECT_EQ(50, flood.particleCount());

    auto& none = world.CreateObject("none")->AddComponent<eng::ParticleSystem>();
    // A negative limit must act as no room at all, both when emitting and when storage is
    // reserved.
    none.maxParticles = -3;
    none.Emit(4);
    Frames(1);
    EXPECT_EQ(0, none.particleCount());
    none.gameObject().SetActive(false);
    none.gameObject().SetActive(true);  // re-enabling reserves storage again
    EXPECT_EQ(0, none.particleCount());

    // A mistyped limit must not reserve gigabytes for every pooled copy of the effect.
    auto& huge = world.CreateObject("huge")->AddComponent<eng::ParticleSystem>();
    huge.maxParticles = 50000000;
    huge.gameObject().SetActive(false);
    huge.gameObject().SetActive(true);
    EXPECT_LE(huge.particles().capacity(), static_cast<size_t>(eng::ParticleSystem::kMaxParticles));
    // The count stops at kMaxParticles although the component's own limit is far higher, so the
    // fixed cap wins over the setting.
    huge.Emit(2000000000);
    EXPECT_EQ(eng::ParticleSystem::kMaxParticles, huge.particleCount());
}

}  // namespace
