/*
 * Draws one moment of the game into a PNG file, on a headless platform and with progress kept in
 * memory. RunShot checks the general options, builds the world and its services, then takes one of
 * four ways in: a dungeon run, the tower, a single battle or a plain scene. Each way applies the
 * seed and connects script commands to its own handler. All of them then meet in one frame loop,
 * after which the world is rendered and written. Refused options give 2; a failed script load,
 * set-up or drawing gives 1.
 */
#include "app/ShotCommand.h"

#include <ostream>

#include "app/Args.h"
#include "app/PlayCommand.h"

#if RUNES_HAVE_SDL
#include <memory>

#include "app/BattleSim.h"
#include "app/RunBot.h"
#include "app/RunSim.h"
#include "app/TowerSim.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonPresser.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/Entity.h"
#include "game/dungeon/AdManager.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/AdvertisingSettings.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/StartScene.h"
#include "game/tower/TowerScreenTable.h"
#include "game/tower/navigation/TowerStations.h"
#include "game/ui/TowerScreens.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/ShotRenderer.h"
#include "services/CloudSaveService.h"
#include "services/LocalAdvertising.h"
#endif

namespace app {

namespace {

// One second of play at the platform's step of 1/60 second.
constexpr long kDefaultFrames = 60;
// 216000 frames.
constexpr long kMostFrames = 60L * 60 * 60;  // an hour of play is plenty for one picture

#if RUNES_HAVE_SDL
// The advertisement scene as the map opens it: the advertising manager of the start scene is there and the
// service finished initialising long before.
void PrepareAdvertisement(eng::World& world, const ContentDatabase& content, svc::LocalAdvertising& advertising) {
    const AdvertisingSettings settings = AdvertisingSettings::Read(content);
    eng::GameObject* holder = world.CreateObject("AdManager");
    // The object is made before RunShot loads the advertisement scene, so it has to be kept
    // through that load.
    world.DontDestroyOnLoad(holder);
    settings.ApplyTo(holder->AddComponent<AdManager>());
    advertising.Initialize(settings.GameID, settings.TestMode);
    // A step of zero length reaches the frame's end without moving game time on, so the answer is
    // there before the scene loads.
    world.Step(0);  // the service answers at a frame's end
}
#endif

}  // namespace

// Checks that need no world come first, so most bad command lines end before any part of the game
// is built. Once the script is loaded, the order is fixed: services, one way in, button presser,
// script, frames, picture.
int RunShot(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--scene", "--battle", "--run", "--frames", "--script", "--out", "--size", "--seed", "--open", "--at"},
                    {"--endless", "--bot"}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes shot: " << error << "\n";
        return 2;
    }
    if (!args->Has("--scene") || !args->Has("--out")) {
        io.err << "runes shot: --scene NAME and --out FILE.png are both needed\n";
        return 2;
    }
    auto frames = args->GetLong("--frames", kDefaultFrames, &error);
    auto seed = args->GetLong("--seed", 1, &error);
    if (!frames || !seed) {
        io.err << "runes shot: " << error << "\n";
        return 2;
    }
    // Zero is allowed: the loop below does not run and the picture shows the scene as its set-up
    // left it.
    if (*frames < 0 || *frames > kMostFrames) {
        io.err << "runes shot: --frames must be from 0 to " << kMostFrames << "\n";
        return 2;
    }
    int width = 540, height = 960;
    if (args->Has("--size") && !ParseScreenSize(args->Get("--size"), &width, &height)) {
        io.err << "runes shot: --size must be WIDTHxHEIGHT, each from 64 to 4096 (for example 540x960)\n";
        return 2;
    }
    const std::string scene = args->Get("--scene");
    const std::string out = args->Get("--out");

#if RUNES_HAVE_SDL
    eng::SetLogLevel(eng::LogLevel::Warning);
    // Loaded ahead of the world, so an unreadable script ends the command early. It is handed to
    // the platform only after the set-up, since the tower may still shift it.
    std::optional<plat::TouchScript> script;
    if (args->Has("--script")) {
        script = plat::TouchScript::Load(args->Get("--script"), &error);
        if (!script) {
            io.err << "runes shot: " << error << "\n";
            return 1;
        }
    }
    ContentDatabase& content = GameContent::Game();
    eng::World world;
    // The step is fixed, so --frames counts game time and not real time: 90 frames are 1.5
    // seconds.
    plat::HeadlessPlatform platform(world, 1.0f / 60.0f, width, height);
    // Nothing a shot does may touch the player's save: progress stays in memory.
    svc::CloudSaveService service(world, svc::CloudSaveConfig{});
    svc::LocalAdvertising advertising(world, AdvertisingSettings::Read(content).local);
    // At most one of these three is set, and the frame loop tells the ways in apart by that; a
    // plain scene leaves all of them empty. The command handlers capture these variables by
    // reference, so they must stay in scope while frames run.
    std::unique_ptr<BattleSim> battle;
    std::unique_ptr<RunBot> bot;
    std::unique_ptr<TowerDriver> tower;
    if ((args->Has("--run") || args->Has("--bot") || args->Has("--endless")) && scene != scenes::kDungeon) {
        io.err << "runes shot: --run, --endless and --bot go with --scene " << scenes::kDungeon << "\n";
        return 2;
    }
    if (args->Has("--run") && args->Has("--battle")) {
        io.err << "runes shot: --run and --battle are two ways into the dungeon; give one\n";
        return 2;
    }
    if (scene == scenes::kDungeon && args->Has("--run")) {
        // A moment of a run: the game started afresh in memory, the run begun, then the frames asked for.
        std::shared_ptr<DungeonSet> set = content.Dungeon(args->Get("--run"));
        if (!set) {
            io.err << "runes shot: no dungeon \"" << args->Get("--run") << "\"\n";
            return 2;
        }
        // Seeded before BeginRun, so that random draws made while the game starts also follow from
        // --seed. A negative seed wraps round: -1 becomes the largest 64-bit value.
        world.random.Seed(static_cast<uint64_t>(*seed));
        if (!BeginRun(world, platform, content, set, args->Has("--endless"), &error)) {
            io.err << "runes shot: " << error << "\n";
            return 1;
        }
        RunBot::Options options;
        options.pressesButtons = false;  // the button presser below does it, as in the window
        bot = std::make_unique<RunBot>(world, platform, content, options);
        // The bot is made even without --bot, because it also carries out the script's commands;
        // this flag decides only whether it plays by itself.
        bot->autoplay = args->Has("--bot");
        platform.onCommand = [&bot](const plat::ScriptEntry& e) { bot->OnCommand(e); };
    } else if (args->Has("--open") || args->Has("--at") || scene == scenes::kTower) {
        // The tower: the game started afresh in memory, the camera before a station and a station's screen
        // opened if asked, then the frames.
        if (scene != scenes::kTower) {
            // Reached when --open or --at came with another scene: the condition above lets these
            // in so that they are refused here and not silently ignored.
            io.err << "runes shot: --open and --at go with --scene " << scenes::kTower << "\n";
            return 2;
        }
        // Screen names come from a fixed table and can be checked before the tower starts. Station
        // names have to wait until after StartTower, as they are asked of the TowerStations
        // instance.
        if (args->Has("--open") && !TowerScreenTable::Find(args->Get("--open"))) {
            io.err << "runes shot: no tower screen \"" << args->Get("--open")
                   << "\" (screens: " << TowerScreenTable::Names() << ")\n";
            return 2;
        }
        world.random.Seed(static_cast<uint64_t>(*seed));
        if (!StartTower(world, platform, content, &error)) {
            io.err << "runes shot: " << error << "\n";
            return 1;
        }
        if (args->Has("--at")) {
            TowerStations* stations = TowerStations::Instance();
            if (!stations || !stations->Face(args->Get("--at"))) {
                io.err << "runes shot: no station \"" << args->Get("--at") << "\" in the tower (stations: "
                       << (stations ? stations->Names() : std::string()) << ")\n";
                return 2;
            }
        }
        if (args->Has("--open")) TowerScreens::Open(world, args->Get("--open"));
        tower = std::make_unique<TowerDriver>(world, platform, content);
        platform.onCommand = [&tower](const plat::ScriptEntry& e) { tower->OnCommand(e); };
        if (script) {
            // The script's frames count from the station's opening.
            script = script->Shifted(platform.frame());
        }
    } else if (scene == scenes::kDungeon) {
        battle = std::make_unique<BattleSim>(world, content, &platform);
        BattleSim::Options options;
        // Without --battle the dungeon scene still gets a battle, against the enemy that "first"
        // selects.
        options.enemy = args->Get("--battle", "first");
        options.seed = static_cast<uint64_t>(*seed);
        if (!battle->Setup(options, &error)) {
            io.err << "runes shot: " << error << "\n";
            return 1;
        }
        // The run turns each enemy to face the player as it places it; the battle alone leaves that to us.
        if (Entity* enemy = battle->enemy())
            enemy->transform().localRotation = eng::Quat::AngleAxis(180, eng::Vec3::Up());
        platform.onCommand = [&battle](const plat::ScriptEntry& e) { battle->OnCommand(e); };
    } else {
        // Only scenes other than the dungeon and the tower get this far, so --battle has nothing
        // to act on.
        if (args->Has("--battle")) {
            io.err << "runes shot: --battle goes with --scene " << scenes::kDungeon << "\n";
            return 2;
        }
        world.random.Seed(static_cast<uint64_t>(*seed));
        // Scenes must be registered before HasScene is asked, or a valid name would be refused.
        RegisterStartScene(world, content);
        if (!world.HasScene(scene)) {
            io.err << "runes shot: no scene named \"" << scene << "\" (scenes: " << scenes::kStart << ", "
                   << scenes::kTower << ", " << scenes::kDungeon << ", " << scenes::kIntermediateAd << ")\n";
            return 2;
        }
        // Has to come before the load, so that the scene finds the manager and the initialised
        // service.
        if (scene == scenes::kIntermediateAd) PrepareAdvertisement(world, content, advertising);
        world.LoadSceneNow(scene);
        // A script's button entries press the screen's buttons by name, an advertisement's controls included.
        platform.onCommand = [&world](const plat::ScriptEntry& e) {
            // A plain scene has no driver, so commands of other kinds are ignored here. A button
            // that is not found or does not take the click only logs a warning, and the shot goes
            // on.
            if (e.kind != "button") return;
            eng::Button* button = eng::UIHitTest::FindButton(world, e.argument);
            if (!button || !button->Click()) eng::LogWarning("shot: no button \"" + e.argument + "\" to click");
        };
    }
    // Installed once for all four ways in; the run's bot has its own pressing switched off so that
    // a button is not pressed twice.
    eng::ButtonPresser::Install(world);
    if (script) platform.SetScript(*script);
    for (long i = 0; i < *frames; ++i) {
        if (battle) {
            // BattleSim was given the platform and runs the whole frame itself; going on to
            // platform.RunFrame() would step it a second time.
            battle->RunFrame();
            continue;
        }
        // The drivers act ahead of the frame, so what they do can take effect in it.
        if (bot) bot->BeforeFrame();
        if (tower) tower->BeforeFrame();
        platform.RunFrame();
    }

    plat::RgbaImage image;
    // The file is written only if rendering worked, and `error` comes from whichever step failed.
    // The path is printed after both, so a path in the output means a finished picture.
    if (!plat::ShotRenderer::Render(world, content, image, &error) || !plat::PngWriter::Write(out, image, &error)) {
        io.err << "runes shot: " << error << "\n";
        return 1;
    }
    io.out << out << "\n";
    world.Quit();
    return 0;
#else
    (void)scene;
    (void)out;
    // The option checks above still apply in such a build, so a usage error gives 2 here as well,
    // and only a well-formed command gets this answer.
    io.err << "runes shot: this build has no drawing frontend (SDL2 and SDL2_ttf were not found when it was "
              "configured)\n";
    return 1;
#endif
}

}  // namespace app
