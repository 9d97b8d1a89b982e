// One battle frame at full load: fifteen missiles in flight, a damage over time, a shield and two damage buffs
// running against the first dungeon's first enemy. Reports the time and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocationCounter.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Entity.h"
#include "game/combat/MagicMissile.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/potion_effects/PADamageBuff.h"
#include "game/combat/spell_actions/SADoT.h"
#include "game/combat/spell_actions/SAShield.h"
#include "game/scenes/DungeonScene.h"
#include "game/scenes/EventTemplates.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Battle {
    eng::World world;
    DungeonScene::Parts parts;
    PlayerWizard* player = nullptr;
    Entity* enemy = nullptr;
    std::shared_ptr<Spell> dot, shield;
    std::shared_ptr<Potion> fireBuff, arcaneBuff;
    bool ok = false;

    // `flightTime` long: the missiles stay in flight for the whole run; short: they keep arriving and are
    // fired again, as a player tapping without pause would.
    explicit Battle(float flightTime) {
        const ContentDatabase& content = ContentDatabase::Game();
        parts = DungeonScene::Build(world, content);
        player = parts.player;
        EventTemplates templates(world, content);
        if (content.dungeons.empty() || content.dungeons[0]->EnemyNames.empty() || !player) return;
        eng::GameObject* event = templates.Event(content.dungeons[0]->EnemyNames[0]);
        if (!event) return;
        eng::GameObject* enemyObject = world.Instantiate(*event);
        BattleSetup::Setup(*player, {}, enemyObject);
        enemy = player->spawnedEvent.get();
        if (!enemy) return;
        enemy->health = enemy->maxHealth = 1e6f;  // the battle never ends while it is measured
        // The enemy holds still: its attacks and their animation are its own cost, not the effects' measured here.
        enemy->Pause(true);
        player->missiles.flightTime = flightTime;
        player->magic = player->maxMagic;
        world.Step(kDt);  // the pools are built

        dot = MakeSpell("Burn", std::make_shared<SADoT>(), 1e9f, 0.5f);
        dot->DOTVEPoolID = "";  // no fresh per-hit effect copy: the frame measured is the pooled steady state
        shield = MakeSpell("Shield", std::make_shared<SAShield>(), 1e9f, 0);
        auto buff = std::make_shared<PADamageBuff>();
        fireBuff = MakePotion(buff, Element::Fire);
        arcaneBuff = MakePotion(buff, Element::Arcane);
        SpellAction::CastSpell(*dot, *player, enemy);
        SpellAction::CastSpell(*shield, *player, enemy);
        PotionAction::DrinkPotion(*fireBuff, *player);
        PotionAction::DrinkPotion(*arcaneBuff, *player);
        for (int i = 0; i < player->missiles.maxInPlay; ++i) Tap();
        for (int i = 0; i < 3; ++i) world.Step(kDt);
        ok = static_cast<int>(player->activeMissiles.size()) == player->missiles.maxInPlay;
    }

    static std::shared_ptr<Spell> MakeSpell(const char* name, std::shared_ptr<SpellAction> action, float duration,
                                            float interval) {
        auto s = std::make_shared<Spell>();
        s->name = name;
        s->castAction = std::move(action);
        s->damage = 1;
        s->damageType = Element::Fire;
        s->duration = duration;
        s->intervalTime = interval;
        return s;
    }
    static std::shared_ptr<Potion> MakePotion(std::shared_ptr<PotionAction> action, Element element) {
        auto p = std::make_shared<Potion>();
        p->potionAction = std::move(action);
        p->affectedElement = element;
        p->effectiveness = 25;
        p->duration = 1e9f;
        return p;
    }
    void Tap() {
        eng::Touch t;
        const eng::Vec3 s = parts.camera->WorldToScreenPoint(enemy->Center());
        t.position = {s.x, s.y};
        t.phase = eng::TouchPhase::Ended;
        player->FireMagicMissile(t);
    }
    void Frame() {
        world.Step(kDt);
        while (static_cast<int>(player->activeMissiles.size()) < player->missiles.maxInPlay) Tap();
    }
};

// Runs the measured frames. A quiet frame is one in which the enemy was not hit and no missile was fired:
// what the pools, the missiles' flight and the running effects cost on their own.
void Measure(benchmark::State& state, Battle& b) {
    long long quietAllocs = 0, quietFrames = 0;
    bench::AllocationWatch total;
    for (auto _ : state) {
        const float health = b.enemy->health;
        const long long before = bench::AllocationCount();
        const bool fires = static_cast<int>(b.player->activeMissiles.size()) < b.player->missiles.maxInPlay;
        b.Frame();
        if (!fires && b.enemy->health == health &&
            static_cast<int>(b.player->activeMissiles.size()) == b.player->missiles.maxInPlay) {
            quietAllocs += bench::AllocationCount() - before;
            ++quietFrames;
        }
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(total.Count()), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0.0;
    state.counters["quiet_share"] = static_cast<double>(quietFrames) / static_cast<double>(state.iterations());
    state.counters["in_flight"] = static_cast<double>(b.player->activeMissiles.size());
}

void BM_BattleFrame(benchmark::State& state) {
    Battle b(1e9f);
    if (!b.ok) {
        state.SkipWithError("the battle could not be set up from the content");
        return;
    }
    for (int i = 0; i < 120; ++i) b.Frame();  // the tasks' first frames and the first hits are behind us
    Measure(state, b);
}
BENCHMARK(BM_BattleFrame);

// The same load with missiles that arrive after 0.25 s and are fired again at once: one launch and one
// arrival a frame, as a player tapping without pause would make.
void BM_BattleFrameWithArrivals(benchmark::State& state) {
    Battle b(0.25f);
    if (!b.ok) {
        state.SkipWithError("the battle could not be set up from the content");
        return;
    }
    for (int i = 0; i < 120; ++i) b.Frame();
    Measure(state, b);
}
BENCHMARK(BM_BattleFrameWithArrivals);

}  // namespace
