// A small battle for the combat tests: a world with the HUD, a player wizard and a target that records
// every hit it takes, stepped at a fixed frame time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "game/catalogue/Element.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/runtime/PoolManager.h"
#include "game/runtime/UThread.h"
#include "game/scenes/DungeonScene.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HudBuilder.h"
#include "tests/support/LiveTasks.h"

namespace combat_test {

// Records each hit as the action delivered it; the entity's own damage rules are not under test here.
class HitRecorder : public eng::ComponentBase<HitRecorder, Entity> {
public:
    struct Hit {
        float damage;
        Element element;
        long frame;
    };
    std::vector<Hit> hits;
    void Damage(float damage, Element damageType) override {
        hits.push_back({damage, damageType, world().time.frameCount});
    }
    // A blow by the entity's own rules (to kill it), not recorded.
    void TakeRealHit(float damage) { Entity::Damage(damage, Element::Arcane); }
};

class CombatFixture : public ::testing::Test {
protected:
    void SetUp() override {
        hud = BuildHud(world);
        eng::GameObject* playerObject = world.CreateObject("Player");
        player = &playerObject->AddComponent<PlayerWizard>();
        eng::GameObject* enemyObject = world.CreateObject("Enemy");
        enemyObject->transform().localPosition = {0, 1, 5};
        enemy = &enemyObject->AddComponent<HitRecorder>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // Steps until `done` holds or `limit` frames have run; returns the frames stepped.
    template <class Pred>
    int StepUntil(Pred done, int limit = 100000) {
        int n = 0;
        while (!done() && n < limit) {
            Step();
            ++n;
        }
        return n;
    }
    int LiveTasksNamed(const std::string& name) const { return testsupport::LiveTasksNamed(world, name); }
    // Live effect copies of that name (spell effects carry a particle system).
    int EffectsNamed(const std::string& name) const {
        std::vector<eng::ParticleSystem*> systems;
        world.FindAll<eng::ParticleSystem>(systems, true);
        int n = 0;
        for (eng::ParticleSystem* ps : systems)
            if (ps->gameObject().name() == name && !ps->gameObject().destroyPending()) ++n;
        return n;
    }
    // A particle-effect template as spells and potions name them.
    eng::GameObject* EffectTemplate(const std::string& name) {
        eng::GameObject* t = world.CreateTemplate(name);
        t->AddComponent<eng::ParticleSystem>();
        return t;
    }

    eng::World world;
    float dt = 1.0f / 60.0f;
    HUD* hud = nullptr;
    PlayerWizard* player = nullptr;
    HitRecorder* enemy = nullptr;
};

// The dungeon scene's camera, touch dispatcher, HUD, pools and player from the game's content, facing a
// recording target with a tappable sphere whose centre is at (0, 1, 0). The entity stands at the origin: its
// Center adds the object's position to the collider's world centre.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        parts = DungeonScene::Build(world, ContentDatabase::Game());
        ASSERT_NE(nullptr, parts.player);
        player = parts.player;
        eng::GameObject* enemyObject = world.CreateObject("Enemy");
        enemyObject->SetLayer("Touchable");
        auto& sphere = enemyObject->AddComponent<eng::SphereCollider>();
        sphere.radius = 0.5f;
        sphere.center = {0, 1, 0};
        enemy = &enemyObject->AddComponent<HitRecorder>();
        BattleSetup::Setup(*player, {}, enemyObject);
        Step();  // pools are built when their manager starts
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // The screen point under a world point, as a touch of the first finger.
    eng::Touch TouchAt(eng::Vec3 worldPoint) const {
        eng::Touch t;
        const eng::Vec3 s = parts.camera->WorldToScreenPoint(worldPoint);
        t.position = {s.x, s.y};
        t.phase = eng::TouchPhase::Ended;
        return t;
    }
    int ActiveInPool(const std::string& id) const {
        int n = 0;
        for (const eng::ObjRef& o : parts.pools->pools[id])
            if (o && o->activeInHierarchy()) ++n;
        return n;
    }

    eng::World world;
    float dt = 1.0f / 60.0f;
    DungeonScene::Parts parts;
    PlayerWizard* player = nullptr;
    HitRecorder* enemy = nullptr;
};

}  // namespace combat_test
