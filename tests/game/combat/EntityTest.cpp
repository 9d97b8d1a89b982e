/*
 * Checks how an entity takes damage, dies, pauses and reports its centre. Each test builds a Room,
 * a small world with a HUD and usually a run controller, and puts a Target in it. Damage is the
 * main driving call, and its effects are read from the entity, the enemy bar, the run and
 * listening components. Values that must be in place at creation go through the set-up function of
 * Make, which runs before the entity is activated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntityTestRoom.h"
#include "engine/NumberFormat.h"
#include "engine/ParticleSystem.h"
#include "game/combat/Entity.h"
#include "game/combat/EntityListener.h"
#include "game/runtime/AutoDestroyPS.h"

namespace {

using entity_test::Room;

// The plain entity behaviour, seen through a kind that counts its deaths.
class Target : public eng::ComponentBase<Target, Entity> {
public:
    int kills = 0;

protected:
    // Counts first and then hands over to the base, so the real death still runs and kills shows
    // how often it was called for.
    void Kill() override {
        ++kills;
        Entity::Kill();
    }
};

// Health starts at 10, so a hit of 4 leaves 6 unmodified and 10 when immune. Resistance halves the
// hit to 2 and leaves 8; vulnerability raises it to 6 and leaves 4. The four results differ, so
// each shows which single modifier was applied.
struct ModifierCase {
    const char* what;
    std::vector<Element> immune, resistant, vulnerable;
    Element hit;
    float expectedHealth;  // from 10 after a hit of 4
};

TEST(EntityTest, ExactlyOneModifierAppliesInOrderImmunityResistanceVulnerability) {
    const std::vector<ModifierCase> cases = {
        {"plain", {}, {}, {}, Element::Fire, 6},
        {"immune and resistant", {Element::Fire}, {Element::Fire}, {}, Element::Fire, 10},
        {"resistant and vulnerable", {}, {Element::Fire}, {Element::Fire}, Element::Fire, 8},
        {"vulnerable", {}, {}, {Element::Fire}, Element::Fire, 4},
        {"other element listed", {Element::Water}, {Element::Water}, {Element::Water}, Element::Fire, 6},
        // All is an ordinary entry for entities: it does not stand for every element.
        {"All does not cover Fire", {Element::All}, {}, {}, Element::Fire, 6},
        {"All matches All", {Element::All}, {}, {}, Element::All, 10},
    };
    for (const ModifierCase& c : cases) {
        Room room;
        Target& t = room.Make<Target>([&](Target& e) {
            e.immunities = c.immune;
            e.resistances = c.resistant;
            e.vulnerabilities = c.vulnerable;
        });
        t.Damage(4, c.hit);
        EXPECT_FLOAT_EQ(t.health, c.expectedHealth) << c.what;
    }
}

TEST(EntityTest, CreationSetsHealthToMaxHealth) {
    Room room;
    Target& t = room.Make<Target>([](Target& e) {
        e.maxHealth = 25;
        // Set only to be overwritten: activation must replace the 3 with the maximum of 25.
        e.health = 3;
    });
    EXPECT_FLOAT_EQ(t.health, 25);
    // Make puts the animator and collider on the Body child and never hands them to the entity, so
    // it has to find both itself.
    EXPECT_NE(t.anim.get(), nullptr);
    EXPECT_NE(t.PrimeCollider(), nullptr);
}

TEST(EntityTest, AHitThatEmptiesTheHealthKillsAndOneThatLeavesAnyHealthDoesNot) {
    struct Case {
        const char* what;
        std::vector<float> hits;  // on 10 health
        bool dead;
    };
    // Eight hits of 1.25 sum to exactly 10 and are exact in binary, so the health reaches 0 with
    // no rounding remainder.
    const std::vector<Case> cases = {
        {"exactly to 0 in one hit", {10}, true},
        {"exactly to 0 in eight missiles", {1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f}, true},
        {"a sliver left", {9.99f}, false},
        {"a hit of nothing", {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room room;
        Target& t = room.Make<Target>();
        for (float hit : c.hits) t.Damage(hit, Element::Arcane);
        EXPECT_EQ(t.isDead(), c.dead);
        EXPECT_EQ(t.kills, c.dead ? 1 : 0);
        EXPECT_EQ(room.Reports(), c.dead ? 1 : 0);
    }
}

TEST(EntityTest, OverkillDiesOnceReportsItsLootAndTellsTheHudZero) {
    Room room;
    Target& t = room.Make<Target>([](Target& e) { e.lootType = LootType::Special; });
    room.enemyBar->SetFillAmount(1);
    t.Damage(10.5f, Element::Arcane);
    EXPECT_TRUE(t.isDead());
    // 10 - 10.5 would be -0.5, yet the killing hit leaves exactly 0, which is why the later hit of
    // 3 gives -3 and not -3.5.
    EXPECT_FLOAT_EQ(t.health, 0);
    EXPECT_EQ(t.kills, 1);
    ASSERT_EQ(room.Reports(), 1);
    EXPECT_EQ(room.run->m_CurrentLootType, LootType::Special);
    EXPECT_FLOAT_EQ(room.enemyBar->fillAmount(), 0);

    // Later hits still lower the health below 0, but the death is never reported again.
    t.Damage(3, Element::Fire);
    EXPECT_FLOAT_EQ(t.health, -3);
    EXPECT_EQ(t.kills, 1);
    EXPECT_EQ(room.Reports(), 1);
}

TEST(EntityTest, HudHearsTheHealthFractionAfterEveryHit) {
    Room room;
    Target& t = room.Make<Target>([](Target& e) { e.maxHealth = 20; });
    t.Damage(5, Element::Water);
    EXPECT_FLOAT_EQ(room.enemyBar->fillAmount(), 0.75f);
}

// Hears what the battle publishes about its entities, as the run and the HUD's feed do.
class EntityEventRecorder : public eng::ComponentBase<EntityEventRecorder>, public EntityListener {
public:
    std::vector<std::string> heard;
    void OnEntityDamaged(Entity& e) override {
        // The health is read during the callback, so the text shows whether it had already changed
        // when the event went out.
        heard.push_back(e.entityName + " hit, " + eng::FormatGeneral(e.health));
    }
    void OnEntityKilled(Entity& e) override { heard.push_back(e.entityName + " died"); }
};

TEST(EntityTest, EveryActiveListenerHearsEachHitOnceTheHealthHasChangedAndTheDeathOnce) {
    Room room(false);
    auto& ear = room.world.CreateObject("Ear")->AddComponent<EntityEventRecorder>();
    eng::GameObject* away = room.world.CreateObject("Away");
    auto& deaf = away->AddComponent<EntityEventRecorder>();
    away->SetActive(false);
    Target& t = room.Make<Target>([](Target& e) { e.entityName = "Imp"; });
    t.Damage(4, Element::Arcane);
    t.Damage(7, Element::Arcane);
    t.Damage(1, Element::Arcane);
    // The hits take the health from 10 to 6, to 0 and to -1. On the killing hit the death is heard
    // before the hit itself, and the third hit brings no second death.
    EXPECT_THAT(ear.heard, ::testing::ElementsAre("Imp hit, 6", "Imp died", "Imp hit, 0", "Imp hit, -1"));
    EXPECT_TRUE(deaf.heard.empty()) << "an inactive listener hears nothing";
    EXPECT_EQ(t.kills, 1);
}

TEST(EntityTest, KillSilencesTheBodyAndPlacesTheDeathEffectAtItsWorldPosition) {
    Room room;
    eng::GameObject* effect = room.world.CreateTemplate("Puff");
    effect->AddComponent<eng::ParticleSystem>();
    eng::GameObject* shadow = room.world.CreateObject("Shadow");
    Target& t = room.Make<Target>([&](Target& e) {
        e.deathEffect = effect;
        // With the entity at (5, 0, 5), a relative offset would put the effect at (6, 2, 8)
        // instead of (1, 2, 3).
        e.deathEffectSpawnOffset = {1, 2, 3};
        e.turnOffObject = shadow;
        e.transform().localPosition = {5, 0, 5};
    });
    eng::GameObject* aura = room.world.CreateObject("Aura", &t.gameObject());
    aura->AddComponent<eng::ParticleSystem>();
    aura->AddComponent<AutoDestroyPS>();
    // Room starts with this holder off, so it is switched on to give the death something to hide.
    room.skipHolder->SetActive(true);
    room.Step(1.0f / 60);

    t.Damage(11, Element::Arcane);

    std::vector<eng::Collider*> colliders;
    t.gameObject().GetComponentsInChildren<eng::Collider>(colliders, true);
    // Without this the loop below would pass on an entity that has no collider at all.
    ASSERT_FALSE(colliders.empty());
    for (eng::Collider* c : colliders) EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(room.skipHolder->activeSelf());
    EXPECT_EQ(aura->transform().parent(), nullptr) << "the lingering effect finishes on its own";
    EXPECT_FALSE(shadow->activeSelf());
    eng::GameObject* puff = room.world.FindObject("Puff");
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->transform().position(), (eng::Vec3{1, 2, 3})) << "a world position, not relative to the entity";

    // The checks above hold as soon as Damage returns; the animator's state is read after one more
    // frame.
    room.Step(1.0f / 60);
    EXPECT_EQ(t.anim->GetCurrentStateName(0), "Die");
}

TEST(EntityTest, KillWithoutOptionalPartsStillReportsTheDeath) {
    Room room;
    eng::GameObject* root = room.world.CreateObject("Bare");
    Target& t = root->AddComponent<Target>();
    t.Damage(11, Element::Arcane);
    EXPECT_TRUE(t.isDead());
    EXPECT_EQ(room.Reports(), 1);
}

TEST(EntityTest, CenterAddsTheObjectPositionToTheColliderBoundsCentre) {
    Room room;
    Target& t = room.Make<Target>([](Target& e) { e.transform().localPosition = {1, 0, 2}; });
    // The body collider sits 0.5 above the root: its world box centre is (1, 0.5, 2).
    EXPECT_EQ(t.Center(), (eng::Vec3{2, 0.5f, 4}));

    Target& bare = room.world.CreateObject("Bare")->AddComponent<Target>();
    EXPECT_EQ(bare.Center(), (eng::Vec3{0, 0, 0}));
}

TEST(EntityTest, PauseFreezesTheAnimation) {
    Room room;
    Target& t = room.Make<Target>();
    t.Pause(true);
    EXPECT_TRUE(t.isPaused());
    EXPECT_FLOAT_EQ(t.anim->speed, 0);
    t.Pause(false);
    EXPECT_FALSE(t.isPaused());
    EXPECT_FLOAT_EQ(t.anim->speed, 1);
}

}  // namespace
