// The interface lookups behind touch input and the tools: the hit test under a finger and the find of a button by
// name, on the tower with its shop open (the busiest screen) and on a battle's HUD, both at 540 x 960.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessServices.h"
#include "app/TowerSim.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/scenes/DungeonScene.h"
#include "game/scenes/EventTemplates.h"
#include "game/scenes/GameContent.h"
#include "game/ui/TowerScreens.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr int kUiBenchWidth = 540;
constexpr int kUiBenchHeight = 960;

// A world whose interface is the one a player sees in the tower's shop or in a battle.
struct BusyInterface {
    eng::World world;
    std::unique_ptr<plat::HeadlessPlatform> platform;
    std::unique_ptr<app::HeadlessServices> services;
    bool ok = false;

    explicit BusyInterface(bool battle) {
        world.input.screenWidth = kUiBenchWidth;
        world.input.screenHeight = kUiBenchHeight;
        ContentDatabase& content = GameContent::Game();
        if (battle) {
            // The first dungeon's first enemy fought: its bar, the spell and potion slots and the pools of the
            // battle's effects are all in the world.
            DungeonScene::Parts parts = DungeonScene::Build(world, content);
            EventTemplates templates(world, content);
            if (!parts.player || content.dungeons.empty() || content.dungeons[0]->EnemyNames.empty()) return;
            eng::GameObject* event = templates.Event(content.dungeons[0]->EnemyNames[0]);
            if (!event) return;
            BattleSetup::Setup(*parts.player, {}, world.Instantiate(*event));
            for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
            ok = parts.player->spawnedEvent.get() != nullptr;
            return;
        }
        platform = std::make_unique<plat::HeadlessPlatform>(world, 1.0f / 60.0f, kUiBenchWidth, kUiBenchHeight);
        services = std::make_unique<app::HeadlessServices>(world, content, std::nullopt, "runes_bench", std::cerr);
        std::string error;
        ok = services->ready() && app::StartTower(world, *platform, content, &error) &&
             TowerScreens::Open(world, "shop") != nullptr;
        if (ok) world.Step(1.0f / 60.0f);
    }
    ~BusyInterface() { world.Quit(); }
};

BusyInterface& Interface(bool battle) {
    static BusyInterface tower(false);
    static BusyInterface fight(true);
    return battle ? fight : tower;
}

// A grid of finger positions over the whole screen: most land on the screen's panels, some on nothing.
std::vector<eng::Vec2> FingerGrid() {
    std::vector<eng::Vec2> points;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            points.push_back({(x + 0.5f) * kUiBenchWidth / 6.0f, (y + 0.5f) * kUiBenchHeight / 8.0f});
    return points;
}

// range 0: the tower's shop; 1: a battle. One iteration is one point's test.
void BM_UiHitTest(benchmark::State& state) {
    BusyInterface& ui = Interface(state.range(0) == 1);
    if (!ui.ok) {
        state.SkipWithError("the interface did not build");
        return;
    }
    const std::vector<eng::Vec2> points = FingerGrid();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += eng::UIHitTest::ButtonAt(ui.world, points[i]) != nullptr;
        i = (i + 1) % points.size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["objects"] = static_cast<double>(ui.world.ObjectCount());
}
BENCHMARK(BM_UiHitTest)->Arg(0)->Arg(1);

// A find by name as the tools and the bot make them every frame: names on the screen, and one that is not there.
void BM_UiFindButton(benchmark::State& state) {
    BusyInterface& ui = Interface(state.range(0) == 1);
    if (!ui.ok) {
        state.SkipWithError("the interface did not build");
        return;
    }
    const std::vector<std::string> names = state.range(0) == 1
                                               ? std::vector<std::string>{"SpellSlot0", "PotionSlot2", "NoSuchButton"}
                                               : std::vector<std::string>{"CloseScreen", "NoSuchButton"};
    size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        found += eng::UIHitTest::FindButton(ui.world, names[i]) != nullptr;
        i = (i + 1) % names.size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["objects"] = static_cast<double>(ui.world.ObjectCount());
}
BENCHMARK(BM_UiFindButton)->Arg(0)->Arg(1);

}  // namespace
