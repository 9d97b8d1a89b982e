#include "game/scenes/IntermediateAdScene.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/dungeon/StartAd.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/AdvertisingSettings.h"
#include "game/scenes/SceneAudio.h"

StartAd& IntermediateAdScene::Build(eng::World& world, const ContentDatabase& content) {
    const AdvertisingSettings settings = AdvertisingSettings::Read(content);
    // The tower's night, dimmed: the advertisement covers it, and what shows at its edges stays calm.
    auto& camera = world.CreateObject("Main Camera")->AddComponent<eng::Camera>();
    camera.backgroundColor = {0.07f, 0.05f, 0.09f, 1};
    if (!settings.SceneSky.empty()) world.renderSettings.skybox.name = settings.SceneSky;
    SceneAudio::Build(world, content, nullptr);  // the tower's tune fades while the advertisement plays
    return world.CreateObject("StartAd")->AddComponent<StartAd>();
}

void IntermediateAdScene::Register(eng::World& world, const ContentDatabase& content) {
    const ContentDatabase* db = &content;
    world.RegisterScene(scenes::kIntermediateAd, [db](eng::World& w) { Build(w, *db); });
}
