/*
 * Drives effects that switch themselves off once their particles have had their time, either by
 * going back to a pool or by being removed. Templates are built in a test world, copied by a pool
 * manager or directly, then activated and stepped in fixed quarter-second frames. Activating a
 * pooled effect starts a separate return task, which the tests count, while an effect outside a
 * pool has none. Log messages are captured for the fixture's lifetime so that a warning can be
 * checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "game/runtime/AutoDestroyPS.h"
#include "game/runtime/PoolManager.h"
#include "game/runtime/UThread.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Binary-exact frames: an effect of 0.5 s lifetime + 1 s duration lasts exactly six of them.
constexpr float kEffectStep = 0.25f;
// 0.5 s + 1 s = 1.5 s, or 6 x 0.25 s. The frame that ends the effect is the one after these six,
// because the timer has seen only 1.25 s by then.
constexpr int kShowingFrames = 6;

class AutoDestroyPSTest : public ::testing::Test {
protected:
    AutoDestroyPSTest() {
        previousSink = eng::SetLogSink([this](eng::LogLevel, const std::string& m) { logged.push_back(m); });
    }
    // The sink captures this and writes to logged, which is destroyed before world. Putting the
    // old sink back first keeps anything logged during the world's teardown away from a dead
    // vector.
    ~AutoDestroyPSTest() override { eng::SetLogSink(previousSink); }

    // An effect with a particle system on itself and one on a child, as the hit and flash effects have.
    eng::GameObject* EffectTemplate(bool pooled, bool withSystem = true) {
        eng::GameObject* t = world.CreateTemplate("hit");
        if (withSystem) {
            auto& ps = t->AddComponent<eng::ParticleSystem>();
            ps.startLifetime = 0.5f;
            ps.duration = 1.0f;
            // A looping child never runs out by itself, and the expected 1.5 s comes from the
            // parent's values alone.
            world.CreateTemplate("sparks", t)->AddComponent<eng::ParticleSystem>().looping = true;
        }
        t->AddComponent<AutoDestroyPS>().PooledItem = pooled;
        return t;
    }
    // Fills poolDatas before stepping, because the pools are built from it in the manager's first
    // frame. The reference stays usable as long as the manager's object lives in the world.
    PoolManager& Pools(int count) {
        PoolManager& pm = world.CreateObject("PoolManager")->AddComponent<PoolManager>();
        pm.poolDatas = {{"MagicMissileHit", count, EffectTemplate(true)}};
        Step();
        return pm;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kEffectStep);
    }
    int ReturnTasks() const {  // running ones; an ended task's object goes at the frame's end
        std::vector<UThread*> tasks;
        world.FindAll<UThread>(tasks, true);
        int n = 0;
        // Tasks are told apart by their object's name, so a UThread started for something else is
        // not counted.
        for (UThread* t : tasks)
            if (t->gameObject().name() == "UThread + Particle Return" && !t->ended()) ++n;
        return n;
    }
    static bool AnySystemPlaying(eng::GameObject& obj) {
        std::vector<eng::ParticleSystem*> all;
        obj.GetComponentsInChildren<eng::ParticleSystem>(all, true);
        for (auto* ps : all)
            if (ps->isEmitting()) return true;
        return false;
    }

    eng::World world;
    std::vector<std::string> logged;
    eng::LogSink previousSink;
};

TEST_F(AutoDestroyPSTest, APooledEffectReturnsAfterLifetimePlusDurationFromItsActivation) {
    PoolManager& pm = Pools(1);
    // Idle for a while first: its time counts from activation, not from when the pool was built.
    Step(4);
    eng::GameObject* hit = pm.GetInstance("MagicMissileHit", false);
    ASSERT_NE(nullptr, hit);
    eng::GameObject* room = world.CreateObject("room");
    // Moved away from the pool's holder, so that finding it there later proves the return put it
    // back.
    hit->transform().SetParent(&room->transform());
    hit->SetActive(true);
    EXPECT_FLOAT_EQ(1.5f, hit->GetComponent<AutoDestroyPS>()->timeLeft);
    EXPECT_EQ(1, ReturnTasks());
    ASSERT_TRUE(AnySystemPlaying(*hit));

    Step(kShowingFrames);
    EXPECT_TRUE(hit->activeSelf()) << "only 1.25 s have been seen by the task";
    // The seventh frame brings the time seen to 1.5 s.
    Step();
    EXPECT_FALSE(hit->activeSelf());
    EXPECT_EQ(pm.UnusedObjectsParent.get(), &hit->transform().parent()->gameObject());
    EXPECT_FALSE(AnySystemPlaying(*hit)) << "every particle system on the object and its children is stopped";
    EXPECT_EQ(0, ReturnTasks());
    // With a pool of one and no growth allowed, getting the same object back shows that it counts
    // as idle again.
    EXPECT_EQ(hit, pm.GetInstance("MagicMissileHit", false));
}

TEST_F(AutoDestroyPSTest, ATimerFromAnEarlierShowingDoesNotCutTheNextShort) {
    PoolManager& pm = Pools(1);
    eng::GameObject* hit = pm.GetInstance("MagicMissileHit", false);
    hit->SetActive(true);
    Step(3);
    pm.ReturnInstance(hit);  // handed back early by its taker
    ASSERT_EQ(hit, pm.GetInstance("MagicMissileHit", false));
    hit->SetActive(true);
    // Two here would mean that the task of the first showing is still running beside the new one.
    EXPECT_EQ(1, ReturnTasks());

    // A leftover timer would end four frames into this showing, since three of its seven have
    // passed. Staying active for six rules that out.
    Step(kShowingFrames);
    EXPECT_TRUE(hit->activeSelf());
    Step();
    EXPECT_FALSE(hit->activeSelf());
}

TEST_F(AutoDestroyPSTest, AnEffectOutsideAPoolIsRemovedAfterItsShowing) {
    // Held through a Ref, which turns false once the component is gone. A plain pointer would
    // dangle after the removal checked below.
    eng::Ref<AutoDestroyPS> effect = world.Instantiate(*EffectTemplate(false))->GetComponent<AutoDestroyPS>();
    ASSERT_TRUE(effect);
    EXPECT_FLOAT_EQ(1.5f, effect->timeLeft);
    EXPECT_EQ(0, ReturnTasks());
    Step(kShowingFrames);
    EXPECT_TRUE(effect) << "still showing after 1.25 s";
    Step();
    EXPECT_FALSE(effect) << "removed once 1.5 s have passed";
}

TEST_F(AutoDestroyPSTest, AReturnTimerWhoseEffectLeftWithItsSceneEndsQuietly) {
    world.RegisterScene("Dungeon", [this](eng::World& w) {
        PoolManager& pm = w.CreateObject("PoolManager")->AddComponent<PoolManager>();
        pm.poolDatas = {{"MagicMissileHit", 1, EffectTemplate(true)}};
    });
    world.RegisterScene("Tower", [](eng::World& w) { w.CreateObject("hall"); });
    world.LoadSceneNow("Dungeon");
    Step();
    // An ObjRef again, because the scene change destroys the object while the test still asks
    // about it.
    eng::ObjRef hit = PoolManager::Instance()->GetInstance("MagicMissileHit", false);
    hit->SetActive(true);
    // Unlike LoadSceneNow, this takes effect during the following step.
    world.LoadScene("Tower");
    Step();
    ASSERT_FALSE(hit);
    // Only two frames have passed since activation, far short of the seven a full showing takes,
    // so the task ends because its effect is gone and not because its time ran out.
    Step();
    EXPECT_EQ(0, ReturnTasks());
}

TEST_F(AutoDestroyPSTest, AnEffectWithoutAParticleSystemEndsAtOnce) {
    PoolManager& pm = world.CreateObject("PoolManager")->AddComponent<PoolManager>();
    pm.poolDatas = {{"Bare", 1, EffectTemplate(true, false)}};
    Step();
    eng::GameObject* bare = pm.GetInstance("Bare", false);
    bare->SetActive(true);
    // Checked before any step: the warning and the zero time come from the activation itself.
    EXPECT_THAT(logged, Contains(HasSubstr("no particle system")));
    EXPECT_EQ(0.0f, bare->GetComponent<AutoDestroyPS>()->timeLeft);
    // With no time to wait for, one frame is enough where a normal effect needs seven.
    Step();
    EXPECT_FALSE(bare->activeSelf());
}

}  // namespace
