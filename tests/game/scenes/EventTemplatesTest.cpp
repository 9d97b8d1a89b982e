/*
 * Checks that EventTemplates turns the content's definitions of enemies, obstacles, rooms and the
 * boss altar into template objects that work in play. A template is built in a world on first
 * request and the same object is returned afterwards; battles use copies made with Instantiate.
 * Some tests compare a template's fields with its definition, others run a copy frame by frame
 * through attack, death and effect. The content is loaded once and shared by all the tests, while
 * each test has its own world and its own templates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BossAltar.h"
#include "game/combat/Enemy.h"
#include "game/combat/EyeHandler.h"
#include "game/combat/Obstacle.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/TerraTerra.h"
#include "game/dungeon/DungeonManager.h"
#include "game/runtime/AutoDestroyPS.h"
#include "game/scenes/EventTemplates.h"
#include "tests/support/LiveTasks.h"

namespace {

// Simulated time passed to Step for one frame. The tests turn durations into frame counts by
// dividing by it.
constexpr float kFrame = 1.0f / 60;

// Loads the database on first use and keeps it for the rest of the process. The result of Load is
// not looked at here; the fixture skips its tests when there are no enemies.
const ContentDatabase& Content() {
    static ContentDatabase db;
    static bool loaded = false;
    if (!loaded) {
        db.Load(RUNES_CONTENT_DIR);
        loaded = true;
    }
    return db;
}

// Enemies first, then obstacles. The pointers lead into the shared database's own lists, so they
// hold good as long as those lists are not changed.
std::vector<const EnemyDefinition*> AllDefinitions() {
    std::vector<const EnemyDefinition*> all;
    for (const EnemyDefinition& d : Content().enemies) all.push_back(&d);
    for (const EnemyDefinition& d : Content().obstacles) all.push_back(&d);
    return all;
}

class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests may call front() on the
        // enemies without checking.
        if (Content().enemies.empty()) GTEST_SKIP() << "no enemies in the content at " << RUNES_CONTENT_DIR;
    }
    // The run controller as a testing scene leaves it: told of deaths, summoning bosses.
    DungeonManager& Run() {
        auto& run = world.CreateObject("DungeonManager")->AddComponent<DungeonManager>();
        run.TestCombat = true;
        return run;
    }
    // Declared before templates, which is built from it and must also be destroyed before it.
    eng::World world;
    EventTemplates templates{world, Content()};
};

TEST_F(TemplatesTest, EveryDefinitionBuildsATemplateWithItsEntityOnTheRoot) {
    for (const EnemyDefinition* def : AllDefinitions()) {
        SCOPED_TRACE(def->name);
        eng::GameObject* t = templates.Event(def->name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isTemplate());
        EXPECT_EQ(templates.Event(def->name), t) << "built once per world";

        // Asking for the base class finds whichever kind of entity the root carries; the casts
        // below then tell the kinds apart.
        Entity* e = t->GetComponent<Entity>();
        ASSERT_NE(e, nullptr);
        if (def->kind == "Obstacle") {
            EXPECT_NE(dynamic_cast<Obstacle*>(e), nullptr);
        } else if (def->kind == "TerraTerra") {
            EXPECT_NE(dynamic_cast<TerraTerra*>(e), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<Enemy*>(e), nullptr);
        }
        EXPECT_EQ(e->entityName, def->entityName);
        EXPECT_FLOAT_EQ(e->maxHealth, def->health);
        EXPECT_EQ(e->resistances, def->resistances);
        EXPECT_EQ(e->immunities, def->immunities);
        EXPECT_EQ(e->vulnerabilities, def->vulnerabilities);
        EXPECT_FLOAT_EQ(e->baseAttackDamage, def->attackDamage);
        EXPECT_FLOAT_EQ(e->baseAttackFrequency, def->attackPeriod);
        EXPECT_EQ(e->baseAttackElement, def->attackElement);
        EXPECT_EQ(e->lootType, def->lootType);
        // The template has an effect exactly when its definition names one, so a name that finds
        // no effect fails as well.
        EXPECT_EQ(e->deathEffect.get() != nullptr, !def->deathEffect.empty());

        std::vector<eng::Collider*> colliders;
        t->GetComponentsInChildren<eng::Collider>(colliders, true);
        ASSERT_FALSE(colliders.empty());
        // Checked on every collider in the template, children included: one left on another layer
        // would be a part of the body that does not take touches.
        for (eng::Collider* c : colliders) EXPECT_EQ(c->gameObject().layer(), EventTemplates::kTouchableLayer);

        std::vector<eng::MeshRenderer*> renderers;
        t->GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
        std::set<std::string> looks;
        for (eng::MeshRenderer* r : renderers) looks.insert(r->look);
        EXPECT_TRUE(looks.count(def->picture));

        std::vector<EyeHandler*> eyes;
        t->GetComponentsInChildren<EyeHandler>(eyes, true);
        // Fatal, because the loop below uses one index for both lists; it also relies on the eyes
        // being found in the order of their definitions.
        ASSERT_EQ(eyes.size(), def->eyes.size());
        for (size_t i = 0; i < eyes.size(); ++i) {
            ASSERT_EQ(eyes[i]->patterns.size(), def->eyes[i].patterns.size());
            EXPECT_EQ(eyes[i]->flipbookGrid.x, def->eyes[i].columns);
            if (!eyes[i]->patterns.empty()) {
                EXPECT_EQ(eyes[i]->patterns[0].id, def->eyes[i].patterns[0].id);
            }
            const eng::MeshRenderer* r = eyes[i]->gameObject().GetComponent<eng::MeshRenderer>();
            // An eye shows one cell of its picture at a time, so the texture is scaled to one
            // column's width: four columns give 0.25.
            ASSERT_NE(r, nullptr);
            EXPECT_FLOAT_EQ(r->sharedMaterial().GetTextureScale("_MainTex").x,
                            1.0f / static_cast<float>(def->eyes[i].columns));
        }
    }
}

TEST_F(TemplatesTest, TheAnimatorHasTheStatesTriggersAndTheBlowAtItsTime) {
    const EnemyDefinition& def = Content().enemies.front();
    eng::GameObject* t = templates.Event(def.name);
    ASSERT_NE(t, nullptr);
    eng::Animator* a = t->GetComponentInChildren<eng::Animator>(true);
    ASSERT_NE(a, nullptr);
    const eng::AnimatorController& c = *a->controller;
    // FindState gives a negative index for a name it does not know.
    for (const char* state : {"Idle", "Attack", "Hit", "Die"}) EXPECT_GE(c.FindState(state), 0) << state;
    EXPECT_EQ(c.states[static_cast<size_t>(c.DefaultStateIndex())].name, "Idle");
    const eng::AnimatorState& attack = c.states[static_cast<size_t>(c.FindState("Attack"))];
    // Exactly one event, as a second one would make a single attack strike twice.
    ASSERT_EQ(attack.clip.events.size(), 1u);
    EXPECT_EQ(attack.clip.events[0].functionName, "AnimDamage");
    EXPECT_FLOAT_EQ(attack.clip.events[0].time, def.animation.attackEventTime);
    EXPECT_EQ(c.parameters.count("hit_random"), 1u);

    // Each trigger leads to its state, and the dying enemy stays down.
    eng::GameObject* obj = world.CreateObject("Animated");
    // Only the animator and the shared controller are put on this object, with no enemy behind
    // them, so the state changes come from the triggers alone.
    auto& anim = obj->AddComponent<eng::Animator>();
    anim.controller = a->controller;
    for (const auto& [trigger, state] :
         std::vector<std::pair<const char*, const char*>>{{"attack", "Attack"}, {"hit", "Hit"}, {"die", "Die"}}) {
        // The triggers follow one another without a return to Idle, so hit must work in the middle
        // of an attack and die in the middle of a hit.
        anim.SetTrigger(trigger);
        world.Step(kFrame);
        EXPECT_EQ(anim.GetCurrentStateName(0), state) << trigger;
    }
    // First goes just past the length of the dying clip, then five seconds more, which would give
    // any way back to Idle time to be taken.
    world.Step(def.animation.die + 0.1f);
    world.Step(5.0f);
    EXPECT_NE(anim.GetCurrentStateName(0), "Idle");
}

TEST_F(TemplatesTest, AnEnemyFromItsTemplateStrikesThePlayerOnItsPeriodAndDiesIntoItsEffect) {
    const EnemyDefinition* def = nullptr;
    // There is no break, so the last enemy that fits is used. It needs a death effect and some
    // damage, or the checks below would have nothing to see.
    for (const EnemyDefinition& d : Content().enemies)
        if (d.kind == "Enemy" && !d.deathEffect.empty() && d.attackDamage > 0) def = &d;
    ASSERT_NE(def, nullptr);
    PlayerWizard& player = world.CreateObject("Player")->AddComponent<PlayerWizard>();
    DungeonManager& run = Run();

    eng::GameObject* obj = world.Instantiate(*templates.Event(def->name));
    Enemy* enemy = obj->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_FLOAT_EQ(enemy->health, def->health);
    EXPECT_GT(enemy->Center().y, 0) << "aimed at the body, not the feet";

    // The first blow lands attackEventTime after the period, through the attack animation.
    const int frames = static_cast<int>((def->attackPeriod + def->animation.attackEventTime) / kFrame) + 3;
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
    EXPECT_FLOAT_EQ(player.health, player.maxHealth - def->attackDamage);

    // Ends up as the last listed element the enemy is not immune to. Arcane stays only as the
    // fallback for an enemy immune to all five.
    Element unblocked = Element::Arcane;
    for (Element e : {Element::Arcane, Element::Fire, Element::Water, Element::Earth, Element::Wind})
        if (std::find(def->immunities.begin(), def->immunities.end(), e) == def->immunities.end()) unblocked = e;
    // Ten times the health leaves room for a resistance to lower the damage and still kills in one
    // hit.
    enemy->Damage(def->health * 10, unblocked);
    EXPECT_EQ(testsupport::LiveTasksNamed(world, "Clear Enemy"), 1) << "the death is reported to the run";
    EXPECT_EQ(run.m_CurrentLootType, def->lootType);
    // Looked for without another step, so the effect has to appear at the moment of death.
    eng::GameObject* effect = world.FindObject(def->deathEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().position(), def->deathEffectSpawnOffset);
    const eng::ParticleSystem* ps = effect->GetComponent<eng::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // A particle born at the very end of the duration still lives for its whole lifetime, so the
    // two are added, with three frames to spare.
    const int showing = static_cast<int>((ps->duration + ps->startLifetime) / kFrame) + 3;
    for (int i = 0; i < showing; ++i) world.Step(kFrame);
    EXPECT_EQ(world.FindObject(def->deathEffect), nullptr) << "the effect removes itself";
}

TEST_F(TemplatesTest, EnemiesAreBuiltFacingAwaySoThatTheRunsTurnShowsTheirFaceObstaclesAreNot) {
    for (const EnemyDefinition* def : AllDefinitions()) {
        eng::GameObject* t = templates.Event(def->name);
        ASSERT_NE(t, nullptr);
        eng::Transform* model = t->transform().childCount() > 0 ? t->transform().GetChild(0) : nullptr;
        ASSERT_NE(model, nullptr);
        // The model's front is its local -z side. At +z in the world an enemy shows its back, and
        // the half turn given at battle set-up brings its face to -z, where an obstacle's already
        // is.
        eng::Vec3 facing = model->rotation() * eng::Vec3{0, 0, -1};
        if (def->kind == "Obstacle") {
            EXPECT_NEAR(facing.z, -1, 1e-4) << def->name;
        } else {
            EXPECT_NEAR(facing.z, 1, 1e-4) << def->name;
        }
    }
}

TEST_F(TemplatesTest, DungeonSetsGetTheirTemplatesFromTheirNames) {
    ASSERT_FALSE(Content().dungeons.empty());
    for (const auto& set : Content().dungeons) {
        SCOPED_TRACE(set->DungeonID);
        // Writes the references into the shared database's sets, but the objects belong to this
        // test's world. Another world has to fill the sets again before using them.
        templates.FillDungeonSet(*set);
        // Equal sizes mean that no name was dropped on the way, for enemies, obstacles and rooms
        // alike.
        EXPECT_EQ(set->EnemyTemplates.size(), set->EnemyNames.size());
        EXPECT_EQ(set->ObstacleTemplates.size(), set->ObstacleNames.size());
        EXPECT_EQ(set->RoomTemplates.size(), set->RoomNames.size());
        EXPECT_EQ(set->BossTemplate.get() != nullptr, !set->BossName.empty());
        EXPECT_EQ(set->EndRoomTemplate.get() != nullptr, !set->EndRoomName.empty());
        for (const eng::ObjRef& r : set->EnemyTemplates) EXPECT_NE(r->GetComponent<Enemy>(), nullptr);
        for (const eng::ObjRef& r : set->ObstacleTemplates) EXPECT_NE(r->GetComponent<Obstacle>(), nullptr);
        // A room is scenery: with an Entity on its root it could be taken for something to fight.
        for (const eng::ObjRef& r : set->RoomTemplates) EXPECT_EQ(r->GetComponent<Entity>(), nullptr);
        if (set->BossTemplate) {
            EXPECT_EQ(set->BossTemplate->GetComponent<Enemy>()->lootType, LootType::Boss);
        }
    }
}

// An unknown name gives null and no empty placeholder object, so a caller has to check the result
// before using it.
TEST_F(TemplatesTest, UnknownNamesGiveNoTemplate) {
    EXPECT_EQ(templates.Event("No Such Beast"), nullptr);
    EXPECT_EQ(templates.Room("No Such Hall"), nullptr);
    EXPECT_EQ(templates.Effect("fx_no_such"), nullptr);
    EXPECT_EQ(templates.Effect(""), nullptr);
}

TEST_F(TemplatesTest, RoomsDrawTheirWallFloorAndPropsInTheirLight) {
    ASSERT_FALSE(Content().rooms.empty());
    const RoomDefinition& def = Content().rooms.front();
    eng::GameObject* t = templates.Room(def.name);
    ASSERT_NE(t, nullptr);
    std::vector<eng::MeshRenderer*> renderers;
    t->GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
    // One renderer each for the wall and the floor, plus one for every prop: a room with three
    // props has five.
    ASSERT_EQ(renderers.size(), 2 + def.props.size());
    std::multiset<std::string> looks;
    for (eng::MeshRenderer* r : renderers) {
        looks.insert(r->look);
        // The light is applied as the material's colour, and every piece must have the same one,
        // or a prop would stand out from its room.
        EXPECT_EQ(r->sharedMaterial().color(), def.light);
    }
    EXPECT_TRUE(looks.count(def.picture));
    EXPECT_TRUE(looks.count(def.floor));
    for (const std::string& p : def.props) EXPECT_TRUE(looks.count(p)) << p;
}

TEST_F(TemplatesTest, TheAltarCannotBeKilledAndItsControlSummonsTheBoss) {
    eng::GameObject* t = templates.Altar();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(templates.Altar(), t);
    // The run controller is made before the altar is used, because the summoning at the end is
    // carried out by the run.
    Run();
    BossAltar* altar = world.Instantiate(*t)->GetComponent<BossAltar>();
    ASSERT_NE(altar, nullptr);
    ASSERT_NE(altar->summonButton.get(), nullptr);
    ASSERT_NE(altar->BossShardIcon.get(), nullptr);
    // The copy's button must be its own and not the template's child; a reference still pointing
    // into the template would make a press act on the wrong object.
    EXPECT_NE(&altar->summonButton->gameObject(), &t->transform().GetChild(0)->gameObject());
    world.Step(kFrame);

    // Tries every element, so that the altar does not survive merely through an immunity to one of
    // them.
    for (Element e : {Element::Arcane, Element::Fire, Element::Water, Element::Earth, Element::Wind})
        altar->Damage(100, e);
    EXPECT_FALSE(altar->isDead());

    EXPECT_TRUE(altar->summonButton->Click());
    world.Step(kFrame);
    // The boss's arrival runs over time as a task, so one frame after the press it is still alive
    // and can be counted by name.
    EXPECT_EQ(testsupport::LiveTasksNamed(world, "default"), 1) << "the run's boss arrival is under way";
}

}  // namespace
