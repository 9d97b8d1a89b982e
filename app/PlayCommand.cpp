/*
 * Runs the game in a window for a player and reports on the session. RunPlay checks the options,
 * claims the save folder, opens the window, sets up saving and the other services on that folder,
 * and then loads the start scene. While the window runs, PlayWatcher looks at the world after each
 * step, compares it with what it saw before and logs the changes; its totals become the JSON line
 * printed at the end. Without SDL only the option checks and a refusal remain, while the screen
 * size parser is built either way.
 */
#include "app/PlayCommand.h"

#include <cstdlib>
#include <ostream>

#include "app/Args.h"
#include "app/HeadlessServices.h"
#include "app/SaveFolderClaim.h"
#include "app/cloud/CloudClient.h"

#if RUNES_HAVE_SDL
#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/Enemy.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/DungeonManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/StartupLoader.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/AdvertisingSettings.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/StartScene.h"
#include "game/scenes/TowerScene.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/TowerScreens.h"
#include "platform/sdl/SdlPlatform.h"
#include "services/AnalyticsService.h"
#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "services/LocalAdvertising.h"
#include "services/NetworkReachability.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserCloudAccount.h"
#endif
#endif

namespace app {

// Writes width and height only when the whole text is accepted, so a caller's defaults survive a
// refusal. The split is at the first x: "540x960x2" leaves "960x2" as the height, which the digit
// check turns down.
bool ParseScreenSize(const std::string& text, int* width, int* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    for (const std::string& part : {w, h})
        for (char c : part)
            if (c < '0' || c > '9') return false;
    // The length is capped before atoi, whose result is undefined for numbers too big for an int.
    // Five digits always fit, and leading zeros pass: "00540" reads as 540.
    if (w.size() > 5 || h.size() > 5) return false;
    const int wi = std::atoi(w.c_str()), hi = std::atoi(h.c_str());
    if (wi < 64 || hi < 64 || wi > 4096 || hi > 4096) return false;
    *width = wi;
    *height = hi;
    return true;
}

#if RUNES_HAVE_SDL

namespace {

const char* TraceKindName(PlayerWizard::TraceOutcome::Kind kind) {
    switch (kind) {
        case PlayerWizard::TraceOutcome::Kind::Dropped:
            return "Dropped";
        case PlayerWizard::TraceOutcome::Kind::Failed:
            return "Failed";
        case PlayerWizard::TraceOutcome::Kind::LowMagic:
            return "LowMagic";
        case PlayerWizard::TraceOutcome::Kind::Cast:
            return "Cast";
        default:
            return "None";
    }
}

// Watches the game the player plays: says on the error stream where the player is (the tower, a run, each
// battle), and sums the session up on exit.
class PlayWatcher {
public:
    PlayWatcher(eng::World& world, std::ostream& log) : world_(world), log_(log) {}

    void AfterStep() {
        const std::string& scene = world_.ActiveScene();
        // The tower counts once its door opens: the player's game has loaded and the loading cover has lifted.
        if (scene == scenes::kTower && !TowerScene::Ready()) return;
        // Leaves before scene_ is updated, so a scene change hidden by the cover is not lost: it
        // is reported on the first step after the cover lifts.
        if (const LoadingScreen* cover = LoadingScreen::Instance(); cover && cover->Covering()) return;
        if (scene != scene_) {
            scene_ = scene;
            if (scene == scenes::kTower) log_ << "runes play: in the tower" << std::endl;
            if (scene == scenes::kDungeon) {
                ++runs_;
                PlayerDataManager* profile = PlayerDataManager::Instance();
                const DungeonSet* set = profile ? profile->SelectedDungeonSet.get() : nullptr;
                log_ << "runes play: a run of " << (set ? set->DungeonDisplayName : "no dungeon") << " begins"
                     << std::endl;
            }
        }
        // Which of the tower's screens is up, as the player sees it change (tools wait on these lines).
        if (scene == scenes::kTower) {
            const std::string screen = TowerScreens::OpenName(world_);
            // Closing a screen logs nothing, but the empty name is still stored below, so opening
            // the same screen again gives a new line.
            if (screen != screen_ && !screen.empty())
                log_ << "runes play: the " << screen << " screen is open" << std::endl;
            screen_ = screen;
        }
        // With no wizard in the world the trace, battle and room figures keep their last values,
        // which is how they reach the final report.
        const PlayerWizard* p = PlayerWizard::Instance();
        if (!p) return;
        // Each run has a player of its own, who starts counting traces afresh.
        if (p != player_) {
            player_ = p;
            traceBase_ = traces_;
        }
        // The total is rebuilt from the base on each step and not added to, so a step without a
        // new trace changes nothing. If the first player made 5 traces and the second has made 2,
        // the base is 5 and the total 7.
        traces_ = traceBase_ + p->lastTrace.count;
        if (p->lastTrace.kind != PlayerWizard::TraceOutcome::Kind::None) {
            lastTrace_ = TraceKindName(p->lastTrace.kind);
            lastSpell_ = p->lastTrace.spell ? p->lastTrace.spell->name : "";
        }
        const Entity* target = p->spawnedEvent.get();
        // A battle is counted once, on the step where the target changes to an enemy. Targets that
        // are not enemies are remembered but not counted, and a null target in between lets the
        // next enemy count as new.
        if (target && target != target_ && dynamic_cast<const Enemy*>(target)) {
            ++battles_;
            fightOn_ = false;
            log_ << "runes play: a battle begins against " << target->entityName << std::endl;
        }
        target_ = target;
        // The battle's lesson holds the fight; this says when the finger counts.
        if (!fightOn_ && dynamic_cast<const Enemy*>(target_) && !p->isPaused()) {
            // Stays set until the next battle begins, so a pause in the middle of a fight does not
            // announce it again.
            fightOn_ = true;
            log_ << "runes play: the fight is on" << std::endl;
        }
        // Keeps the highest figure of the session, not a sum: runs that reach 4 and then 2 rooms
        // leave 4.
        if (DungeonManager* run = DungeonManager::Instance()) rooms_ = std::max(rooms_, run->TotalRoomCount + 1);
    }

    // The crystals entry is left out when there is no player profile, so a reader of the line must
    // not count on it.
    std::string Result(long frames) const {
        eng::Json result = eng::Json::object();
        result["frames"] = frames;
        result["scene"] = world_.ActiveScene();
        result["runs"] = runs_;
        result["battles"] = battles_;
        result["rooms"] = rooms_;
        result["traces"] = traces_;
        result["lastTrace"] = lastTrace_;
        result["lastSpell"] = lastSpell_;
        if (const PlayerDataManager* profile = PlayerDataManager::Instance())
            result["crystals"] = profile->CrystalCount;
        return eng::JsonDump(result);
    }

private:
    eng::World& world_;
    std::ostream& log_;
    std::string scene_;
    std::string screen_;
    // Kept only to be compared with the current player and never followed, as the player it points
    // to may be gone. The target below is looked into only after being refreshed in the same step.
    const PlayerWizard* player_ = nullptr;
    const Entity* target_ = nullptr;
    bool fightOn_ = false;
    long traces_ = 0, traceBase_ = 0;
    int runs_ = 0, battles_ = 0, rooms_ = 0;
    std::string lastTrace_ = "None", lastSpell_;
};

}  // namespace

#endif

int RunPlay(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--data-dir", "--size", "--cloud"}, {"--offline", "--fullscreen", "--mute"}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes play: " << error << "\n";
        return 2;
    }
    int width = 540, height = 960;
    if (args->Has("--size") && !ParseScreenSize(args->Get("--size"), &width, &height)) {
        io.err << "runes play: --size must be WIDTHxHEIGHT, each from 64 to 4096 (for example 540x960)\n";
        return 2;
    }
#if RUNES_HAVE_SDL
    // Held before anything reads the save, and for the whole game: a second copy on the same save is refused.
    const SaveFolderClaim claim(
        args->Has("--data-dir") ? std::optional<std::string>(args->Get("--data-dir")) : std::nullopt,
        SaveFolderClaim::WithoutDataDir::PlayersOwn, "runes play");
    // The claim is a local of this function, so it is held until RunPlay returns, after the
    // services declared below it have been destroyed.
    if (!claim.ok()) {
        io.err << "runes play: " << claim.refusal() << "\n";
        return 1;
    }
    eng::SetLogLevel(eng::LogLevel::Warning);
    ContentDatabase& content = GameContent::Game();
    eng::World world;
    plat::WindowOptions options;
    options.width = width;
    options.height = height;
    options.fullscreen = args->Has("--fullscreen");
    options.sound = !args->Has("--mute");
    plat::SdlPlatform window(world, content, options);
    if (!window.Open(&error)) {
        io.err << "runes play: " << error << "; try `runes sim` to run the game headless\n";
        return 1;
    }

    svc::CloudSaveConfig config;
    // The folder comes from the claim and not from the option, so the save, the sign-in and the
    // analytics file all use the folder that was claimed.
    config.dataDir = claim.dir();
    if (!ConfigureCloud(args->Get("--cloud"), config, io.err)) return 1;
    svc::CloudSaveService service(world, config);
#ifndef __EMSCRIPTEN__
    // The player screen's sign-in panel signs this folder in to the server named, or out of it.
    std::optional<CloudAccountInUse> account;
    // Stays empty unless --cloud names a server. It is declared after the service it works on, so
    // it is destroyed first.
    if (IsCloudServerUrl(args->Get("--cloud"))) account.emplace(args->Get("--cloud"), config.dataDir, service);
#else
    // The page's panel signs in to the page's own origin; the page never returns from Run, so this lives on.
    std::optional<plat::BrowserCloudAccount> account;
    if (IsCloudServerUrl(args->Get("--cloud")))
        account.emplace(args->Get("--cloud"), config.dataDir,
                        [&service](std::shared_ptr<svc::CloudRemote> remote) { service.UseRemote(std::move(remote)); });
#endif
    // Not fatal: the game still starts, and the player is told that progress will not be kept.
    if (!service.HasStore())
        io.err << "runes play: the save in " << config.dataDir << " cannot be used; playing without saving\n";
    svc::LocalAdvertising advertising(world, AdvertisingSettings::Read(content).local);
    svc::LocalAnalytics analytics(svc::DataFilePath(config.dataDir, svc::LocalAnalytics::kFileName));
    RegisterStartScene(world, content);
    world.LoadSceneNow(scenes::kStart);
    if (args->Has("--offline")) {
        // Done once the start scene is loaded, because the loader is found through its instance,
        // and before Run, so the setting is in place by the window's first step.
        if (StartupLoader* loader = StartupLoader::Instance()) loader->cloudSaveEnabled = false;
        svc::NetworkReachability::SetOffline(true);
    }

    PlayWatcher watcher(world, io.err);
    // The watcher is captured by reference and lives in this function, so it must outlast Run; its
    // totals are read on the next line.
    window.Run([&watcher] { watcher.AfterStep(); });
    io.out << watcher.Result(window.frames()) << "\n";
    return 0;
#else
    io.err << "runes play: this build has no window frontend (SDL2 and SDL2_ttf were not found when it was "
              "configured); try `runes sim` to run the game headless\n";
    return 1;
#endif
}

}  // namespace app
