// One run of the real game headless: a world, the cloud save service on a data folder (and maybe a cloud),
// the start scene built from the game's content, frames of 1/60 s. Content is loaded once per test program.
#pragma once

#include <memory>
#include <string>

#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/progress/StartupLoader.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/StartScene.h"
#include "services/CloudSaveService.h"

namespace progresstest {

inline const ContentDatabase& TestContent() {
    static ContentDatabase content;
    static const bool loaded = [] {
        content.Load(ContentDatabase::DefaultFolder());
        return true;
    }();
    (void)loaded;
    return content;
}

class GameRun {
public:
    GameRun(const std::string& dataDir, const std::string& cloudPath = "", const std::string& deviceId = "") {
        svc::CloudSaveConfig c;
        c.dataDir = dataDir;
        c.cloudPath = cloudPath;
        c.deviceId = deviceId;
        c.clockMs = [this] { return clockMs; };
        service = std::make_unique<svc::CloudSaveService>(world, c);
        RegisterStartScene(world, TestContent());
        world.LoadSceneNow(scenes::kStart);
    }
    ~GameRun() {
        world.Quit();
        service.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(1.0f / 60);
            clockMs += 17;
        }
    }
    // Long enough for initialisation, the tower load and the 2-second wait.
    void Settle() { Frames(140); }

    PlayerDataManager& profile() const { return *PlayerDataManager::Instance(); }
    InventoryManager& inventory() const { return *InventoryManager::Instance(); }
    SpellManager& spells() const { return *SpellManager::Instance(); }
    StartupLoader& loader() const { return *StartupLoader::Instance(); }

    int64_t clockMs = 1'700'000'000'000;
    eng::World world;
    std::unique_ptr<svc::CloudSaveService> service;
};

}  // namespace progresstest
