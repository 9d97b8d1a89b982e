// The tower's outline, in software, every frame: laying the station in view into the depth and normal buffer
// and finding its edges, at the phone's 540 x 960 with the station filling most of the width. Arg 0: the view
// stands still (the usual case, worked out once); arg 1: the camera glides, so every frame is worked out afresh.
#if RUNES_HAVE_SDL
#include <benchmark/benchmark.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/fx/PostProcessOutline.h"
#include "game/fx/PostProcessOutlineRenderer.h"
#include "platform/sdl/OutlineShader.h"

namespace {

void BM_OutlineOfTheStationInView(benchmark::State& state) {
    ContentDatabase content;
    content.Load(ContentDatabase::DefaultFolder());
    eng::World world;
    world.input.screenWidth = 540;
    world.input.screenHeight = 960;
    eng::Camera& camera = world.CreateObject("Main Camera")->AddComponent<eng::Camera>();
    camera.fieldOfView = 56;
    eng::GameObject* station = world.CreateObject("Station spells");
    station->transform().SetPosition({0, 0, 4});
    station->transform().localScale = {2.88f, 3.36f, 1};
    station->AddComponent<eng::MeshRenderer>().look = "station_spells";
    station->SetLayer(PostProcessOutline::kLayer);
    PostProcessOutline settings;
    settings.scale = 2;
    eng::Material sheet;
    PostProcessOutlineRenderer().Render(settings, camera, sheet);
    plat::OutlineShader shader(content);
    const bool gliding = state.range(0) != 0;
    size_t spans = 0;
    float angle = 0;
    for (auto _ : state) {
        if (gliding) camera.transform().SetRotation(eng::Quat::Euler(0, angle += 0.01f, 0));
        spans = shader.Run(sheet, world, camera, {}, 540, 960).size();
        benchmark::DoNotOptimize(spans);
    }
    state.counters["spans"] = static_cast<double>(spans);
}
BENCHMARK(BM_OutlineOfTheStationInView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
