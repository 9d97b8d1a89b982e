#include "app/SimCommand.h"

#include <algorithm>
#include <ostream>

#include "app/Args.h"
#include "app/BattleSim.h"
#include "app/JourneySim.h"
#include "app/ProgressCommands.h"
#include "app/RunSim.h"
#include "app/SaveFolderClaim.h"
#include "app/TowerSim.h"
#include "engine/Json.h"
#include "engine/World.h"
#include "game/runtime/TouchInput.h"
#include "game/runtime/UThread.h"
#include "platform/headless/HeadlessPlatform.h"

namespace app {

namespace {

// Until the start-up sequence runs here, the simulated scene is the frame spine alone: the touch dispatcher.
void BuildEmptyStartScene(eng::World& world) {
    eng::GameObject* input = world.CreateObject("TouchInput");
    input->AddComponent<TouchInput>();
}

}  // namespace

int RunSim(const std::vector<std::string>& argv, CommandIO& io) {
    // A battle has its own options (enemy, spells, potions, battle script entries).
    if (std::find(argv.begin(), argv.end(), "--battle") != argv.end()) return RunBattleSim(argv, io);
    // So has a whole journey, and its replay.
    if (std::find(argv.begin(), argv.end(), "--journey") != argv.end()) return RunJourneySim(argv, io);
    if (std::find(argv.begin(), argv.end(), "--replay") != argv.end()) return RunReplaySim(argv, io);
    // So has a run of a dungeon.
    if (std::find(argv.begin(), argv.end(), "--run") != argv.end()) return RunDungeonSim(argv, io);
    // And so has a visit to the tower's stations.
    if (std::find(argv.begin(), argv.end(), "--scene") != argv.end()) {
        auto scene = std::find(argv.begin(), argv.end(), "--scene");
        if (scene + 1 == argv.end() || *(scene + 1) != "Tower") {
            io.err << "runes sim: --scene takes Tower (a battle is --battle, a dungeon run --run)\n";
            return 2;
        }
        return RunTowerSim(argv, io);
    }
    OptionSpec spec{{"--frames", "--seed", "--script", "--data-dir", "--cloud"}, {}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    auto frames = args->GetLong("--frames", 600, &error);
    auto seed = args->GetLong("--seed", 1, &error);
    if (!frames || !seed || *frames < 0) {
        io.err << "runes sim: " << (error.empty() ? "--frames must be at least 0" : error) << "\n";
        return 2;
    }

    // With a data folder or a cloud, the real start-up runs: saves, the after-load list, new or existing game.
    if (args->Has("--data-dir") || args->Has("--cloud")) {
        if (args->Has("--script")) {
            io.err << "runes sim: --script cannot be combined with --data-dir or --cloud yet\n";
            return 2;
        }
        // Without --data-dir the start-up plays on a scratch folder: the player's own save is never a side effect.
        const SaveFolderClaim claim(
            args->Has("--data-dir") ? std::optional<std::string>(args->Get("--data-dir")) : std::nullopt,
            SaveFolderClaim::WithoutDataDir::Scratch, "runes sim");
        if (!claim.ok()) {
            io.err << "runes sim: " << claim.refusal() << "\n";
            return 1;
        }
        StartupSimOptions options;
        options.dataDir = claim.dir();
        options.cloudPath = args->Get("--cloud");
        options.frames = *frames;
        options.seed = static_cast<uint64_t>(*seed);
        std::string out, err;
        int code = SimulateStartup(options, out, err);
        io.out << out;
        io.err << err;
        return code;
    }

    eng::World world;
    world.random.Seed(static_cast<uint64_t>(*seed));
    plat::HeadlessPlatform platform(world);
    if (args->Has("--script")) {
        auto script = plat::TouchScript::Load(args->Get("--script"), &error);
        if (!script) {
            io.err << "runes sim: " << error << "\n";
            return 1;
        }
        platform.SetScript(*script);
    }
    world.RegisterScene("Start", BuildEmptyStartScene);
    world.LoadSceneNow("Start");
    platform.RunFrames(*frames);

    std::vector<UThread*> tasks;
    world.FindAll<UThread>(tasks);
    TouchInput* touch = TouchInput::Instance();
    eng::Json result = eng::Json::object();
    result["frames"] = platform.frame();
    result["seconds"] = platform.simulatedSeconds();
    result["tasks"] = tasks.size();
    result["taps"] = touch ? touch->tapsDispatched : 0;
    result["drags"] = touch ? touch->dragsStarted : 0;
    io.out << eng::JsonDump(result) << "\n";
    return 0;
}

}  // namespace app
