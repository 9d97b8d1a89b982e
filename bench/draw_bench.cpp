// The draw time of a busy battle frame at 540 x 960 in SDL's software renderer, the renderer of `runes shot`:
// the first dungeon's first enemy in its room, every missile in flight, a spell's effect and the HUD. The
// pictures are painted before the measure begins, as they are after a battle's first frames.
#if RUNES_HAVE_SDL
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/BattleSim.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/scenes/GameContent.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SceneRenderer.h"

namespace {

constexpr int kDrawWidth = 540;
constexpr int kDrawHeight = 960;

struct BusyBattle {
    eng::World world;
    plat::HeadlessPlatform platform{world, 1.0f / 60.0f, kDrawWidth, kDrawHeight};
    std::unique_ptr<app::BattleSim> battle;
    bool ok = false;

    BusyBattle() {
        battle = std::make_unique<app::BattleSim>(world, GameContent::Game(), &platform);
        std::string error;
        if (!battle->Setup({}, &error) || !battle->enemy() || !battle->player()) return;
        Entity* enemy = battle->enemy();
        enemy->transform().localRotation = eng::Quat::AngleAxis(180, eng::Vec3::Up());
        enemy->health = enemy->maxHealth = 1e6f;  // the battle never ends while it is drawn
        battle->player()->magic = battle->player()->maxMagic;
        plat::ScriptEntry trace;
        trace.kind = "trace";
        trace.argument = "Splash";
        battle->OnCommand(trace);
        for (int i = 0; i < 240; ++i) Frame();
        ok = true;
    }

    // A frame of a player tapping as fast as the missiles allow.
    void Frame() {
        if (platform.frame() % 4 == 0) {
            plat::ScriptEntry tap;
            tap.kind = "tap";
            tap.argument = "enemy";
            battle->OnCommand(tap);
        }
        battle->RunFrame();
    }
};

void BM_DrawBusyBattleFrame(benchmark::State& state) {
    BusyBattle b;
    if (!b.ok) {
        state.SkipWithError("the battle could not be set up from the content");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kDrawWidth, kDrawHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    {
        plat::SceneRenderer scene(renderer, GameContent::Game());
        for (int i = 0; i < 30; ++i) {  // every picture of the battle painted once
            b.Frame();
            scene.Render(b.world);
        }
        for (auto _ : state) {
            state.PauseTiming();
            b.Frame();
            state.ResumeTiming();
            scene.Render(b.world);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawBusyBattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
#endif  // RUNES_HAVE_SDL
