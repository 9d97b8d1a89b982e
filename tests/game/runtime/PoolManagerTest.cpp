/*
 * Exercises the pool manager from building its pools to handing out, growing and taking back
 * objects. Definitions go into poolDatas before the manager's first frame, which turns them into
 * inactive copies under a common parent. GetInstance then picks an idle copy but leaves it
 * inactive, so the caller activates it, and ReturnInstance reverses that. No separate record of
 * what is taken exists for callers to rely on: whether an object is active in the scene decides.
 * Warnings are captured through a log sink.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/runtime/PoolManager.h"

namespace {

using ::testing::HasSubstr;

// Counts activations of every copy made from the template it sits on.
class EnableCounter : public eng::ComponentBase<EnableCounter> {
public:
    int* enables = nullptr;
    // The pointer is followed without a null check, so it must be set on the template before a
    // copy is activated. Copies carry the same pointer and add to one shared count.
    void OnEnable() override { ++*enables; }
};

class PoolManagerTest : public ::testing::Test {
protected:
    PoolManagerTest() {
        previousSink = eng::SetLogSink([this](eng::LogLevel, const std::string& m) { logged.push_back(m); });
    }
    // Restored before the members go: logged is destroyed ahead of world, and the sink must not
    // write to it after that.
    ~PoolManagerTest() override { eng::SetLogSink(previousSink); }

    eng::GameObject* Template(const std::string& name) {
        eng::GameObject* t = world.CreateTemplate(name);
        t->AddComponent<EnableCounter>().enables = &enables;
        return t;
    }
    // Builds the manager with these definitions and runs its first frame.
    PoolManager& Build(std::vector<PoolData> datas) {
        PoolManager& pm = world.CreateObject("PoolManager")->AddComponent<PoolManager>();
        // Must come before the step, since that first frame is when the definitions are read.
        pm.poolDatas = std::move(datas);
        world.Step(0.1f);
        return pm;
    }
    eng::GameObject* Parent(const PoolManager& pm) const { return pm.UnusedObjectsParent.get(); }
    // Gives null for an object at the root, so a comparison with the unused parent fails cleanly
    // instead of crashing.
    static eng::GameObject* ParentOf(eng::GameObject* obj) {
        eng::Transform* p = obj->transform().parent();
        return p ? &p->gameObject() : nullptr;
    }

    eng::World world;
    int enables = 0;
    std::vector<std::string> logged;
    eng::LogSink previousSink;
};

TEST_F(PoolManagerTest, BuildsEachPoolAsInactiveCopiesUnderTheUnusedParentWithoutRunningThem) {
    PoolManager& pm = Build({{"MagicMissile", 3, Template("missile")}, {"MagicMissileHit", 2, Template("hit")}});
    ASSERT_NE(nullptr, Parent(pm));
    ASSERT_EQ(2u, pm.pools.size());
    ASSERT_EQ(3u, pm.pools["MagicMissile"].size());
    ASSERT_EQ(2u, pm.pools["MagicMissileHit"].size());
    for (auto& [id, objects] : pm.pools)
        for (const eng::ObjRef& ref : objects) {
            ASSERT_TRUE(ref) << id;
            EXPECT_FALSE(ref->activeSelf());
            EXPECT_FALSE(ref->isTemplate());
            EXPECT_EQ(Parent(pm), ParentOf(ref.get()));
        }
    EXPECT_EQ("missile", pm.pools["MagicMissile"][0]->name());
    // Effects start their timers when enabled, so building a pool must not enable its copies even
    // briefly.
    EXPECT_EQ(0, enables) << "an idle copy must not have started its showing";

    pm.GetInstance("MagicMissile", false)->SetActive(true);
    EXPECT_EQ(1, enables);
}

TEST_F(PoolManagerTest, AnExhaustedPoolGrowsByOneOnlyWhenAskedTo) {
    for (bool createMore : {false, true}) {
        SCOPED_TRACE(createMore);
        // A new world for each pass keeps the objects and pool of the first from affecting the
        // second. Build is not used because it works on the fixture's world.
        eng::World fresh;
        PoolManager& pm = fresh.CreateObject("PoolManager")->AddComponent<PoolManager>();
        pm.poolDatas = {{"MagicMissile", 3, fresh.CreateTemplate("missile")}};
        fresh.Step(0.1f);
        std::vector<eng::GameObject*> taken;
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* obj = pm.GetInstance("MagicMissile", false);
            ASSERT_NE(nullptr, obj);
            // Without this the next request would return the same object, as a copy that was never
            // activated still counts as idle.
            obj->SetActive(true);
            taken.push_back(obj);
        }
        eng::GameObject* fourth = pm.GetInstance("MagicMissile", createMore);
        if (!createMore) {
            EXPECT_EQ(nullptr, fourth);
            // Refusing to grow leaves the pool at its three copies.
            EXPECT_EQ(3u, pm.pools["MagicMissile"].size());
            continue;
        }
        ASSERT_NE(nullptr, fourth);
        EXPECT_EQ(4u, pm.pools["MagicMissile"].size());
        // The new copy joins the end of the pool and is idle like the built ones, so it can be
        // reused later.
        EXPECT_EQ(fourth, pm.pools["MagicMissile"].back().get());
        EXPECT_FALSE(fourth->activeSelf());
        EXPECT_EQ(pm.UnusedObjectsParent.get(), ParentOf(fourth));
        for (eng::GameObject* obj : taken) EXPECT_NE(obj, fourth);
    }
}

TEST_F(PoolManagerTest, IdleMeansNotActiveInTheScene) {
    PoolManager& pm = Build({{"MagicMissileFlash", 2, Template("flash")}});
    eng::GameObject* first = pm.GetInstance("MagicMissileFlash", false);
    // The pool is searched in order, so the first idle copy wins.
    ASSERT_EQ(pm.pools["MagicMissileFlash"][0].get(), first);
    EXPECT_EQ(first, pm.GetInstance("MagicMissileFlash", false)) << "taken but never activated: still idle";

    first->SetActive(true);
    eng::GameObject* second = pm.GetInstance("MagicMissileFlash", false);
    ASSERT_NE(first, second);
    second->SetActive(true);

    // Active itself, but under an inactive holder: not in the scene, so idle.
    eng::GameObject* hidden = world.CreateObject("hidden");
    hidden->SetActive(false);
    second->transform().SetParent(&hidden->transform());
    // Its own flag is still on, but the inactive holder keeps it out of the scene. Deactivating a
    // parent therefore frees the pooled objects below it for reuse, wherever they hang.
    EXPECT_EQ(second, pm.GetInstance("MagicMissileFlash", false));
}

TEST_F(PoolManagerTest, AReturnedObjectGoesBackUnderTheUnusedParentAndIsHandedOutAgain) {
    PoolManager& pm = Build({{"MagicMissile", 1, Template("missile")}});
    eng::GameObject* obj = pm.GetInstance("MagicMissile", false);
    eng::GameObject* elsewhere = world.CreateObject("room");
    obj->transform().SetParent(&elsewhere->transform());
    obj->SetActive(true);
    // The only copy is in use and growth is not allowed, so there is nothing to give.
    ASSERT_EQ(nullptr, pm.GetInstance("MagicMissile", false));

    pm.ReturnInstance(obj);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(pm.UnusedObjectsParent.get(), ParentOf(obj));
    // Reuse is by identity: the very same object comes back, not a new copy.
    EXPECT_EQ(obj, pm.GetInstance("MagicMissile", false));
    pm.ReturnInstance(nullptr);  // harmless
}

TEST_F(PoolManagerTest, UnknownPoolsYieldNothingEvenWhenAskedToGrow) {
    PoolManager& pm = Build({{"MagicMissile", 1, Template("missile")}});
    EXPECT_EQ(nullptr, pm.GetInstance("Fireball", false));
    EXPECT_EQ(nullptr, pm.GetInstance("Fireball", true));
    // A request for an unknown name must not leave an empty pool behind either.
    EXPECT_EQ(1u, pm.pools.size());
}

TEST_F(PoolManagerTest, AnExhaustedRequestMakesOneCopyPerDefinitionOfThatPool) {
    PoolManager& pm = Build({{"MagicMissileHit", 1, Template("hit a")}, {"MagicMissileHit", 1, Template("hit b")}});
    EXPECT_THAT(logged, ::testing::Contains(HasSubstr("\"MagicMissileHit\" is defined more than once")));
    // A reference, so the growth below shows up in it.
    auto& pool = pm.pools["MagicMissileHit"];
    ASSERT_EQ(2u, pool.size()) << "both definitions' copies are kept";
    // Both copies must be busy, or the request would be met without growing.
    for (auto& ref : pool) ref->SetActive(true);

    eng::GameObject* grown = pm.GetInstance("MagicMissileHit", true);
    // Two built copies plus one per definition: 2 + 2 = 4, added in the order of the definitions.
    ASSERT_EQ(4u, pool.size());
    EXPECT_EQ("hit a", pool[2]->name());
    EXPECT_EQ("hit b", pool[3]->name());
    EXPECT_EQ(pool[3].get(), grown) << "the last copy made is handed out";
}

TEST_F(PoolManagerTest, RemovedObjectsAndMissingTemplatesAreSkipped) {
    PoolManager& pm = Build({{"MagicMissile", 2, Template("missile")}, {"Broken", 2, eng::ObjRef()}});
    EXPECT_THAT(logged, ::testing::Contains(HasSubstr("\"Broken\" has no object template")));
    EXPECT_TRUE(pm.pools["Broken"].empty());
    // Growing cannot help here, as there is no template to copy.
    EXPECT_EQ(nullptr, pm.GetInstance("Broken", true));

    eng::GameObject* first = pm.pools["MagicMissile"][0].get();
    world.Destroy(first);
    // Completes the removal, after which the pool's first reference is empty.
    world.Step(0.1f);
    eng::GameObject* next = pm.GetInstance("MagicMissile", false);
    ASSERT_NE(nullptr, next);
    // The survivor is still at index 1: the empty entry is passed over, not erased, so positions
    // in the pool do not shift.
    EXPECT_EQ(pm.pools["MagicMissile"][1].get(), next);
}

// 2000000000 copies would never finish building; a negative count (or one wrapped through a 32-bit read) neither.
TEST_F(PoolManagerTest, AnOversizedSpawnCountIsClampedWithAWarning) {
    PoolManager& pm = Build({{"Huge", 2000000000, Template("huge")}, {"Negative", -5, Template("negative")}});
    // The cast matches the unsigned type of size() and avoids a signed comparison.
    EXPECT_EQ(static_cast<size_t>(contentlimits::kMaxPoolSpawnCount), pm.pools["Huge"].size());
    // A negative count is treated as none: the pool stays empty.
    EXPECT_TRUE(pm.pools["Negative"].empty());
    // The warning gives the count as it was defined, not the clamped one, so the faulty definition
    // can be found.
    EXPECT_THAT(logged, ::testing::Contains(HasSubstr("pool \"Huge\": SpawnCount 2000000000")));
}

TEST_F(PoolManagerTest, TheSceneMayProvideTheUnusedParent) {
    eng::GameObject* holder = world.CreateObject("Pool Objects");
    PoolManager& pm = world.CreateObject("PoolManager")->AddComponent<PoolManager>();
    // Set before the first frame, so the manager uses this holder instead of making its own.
    pm.UnusedObjectsParent = holder;
    pm.poolDatas = {{"MagicMissile", 2, Template("missile")}};
    world.Step(0.1f);
    EXPECT_EQ(holder, pm.UnusedObjectsParent.get());
    for (auto& ref : pm.pools["MagicMissile"]) EXPECT_EQ(holder, ParentOf(ref.get()));
}

}  // namespace
