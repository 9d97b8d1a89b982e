#include "app/PlayCommand.h"

#include <cstdlib>
#include <ostream>

#include "app/Args.h"

#if RUNES_HAVE_SDL
#include <memory>

#include "app/BattleSim.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/ContentDatabase.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/Spell.h"
#include "game/combat/Enemy.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/progress/StartupLoader.h"
#include "game/scenes/AdvertisingSettings.h"
#include "game/scenes/SceneNames.h"
#include "game/scenes/StartScene.h"
#include "platform/sdl/SdlPlatform.h"
#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "services/LocalAdvertising.h"
#include "services/NetworkReachability.h"
#endif

namespace app {

bool ParseScreenSize(const std::string& text, int* width, int* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    for (const std::string& part : {w, h})
        for (char c : part)
            if (c < '0' || c > '9') return false;
    if (w.size() > 5 || h.size() > 5) return false;
    const int wi = std::atoi(w.c_str()), hi = std::atoi(h.c_str());
    if (wi < 64 || hi < 64 || wi > 4096 || hi > 4096) return false;
    *width = wi;
    *height = hi;
    return true;
}

#if RUNES_HAVE_SDL

namespace {

constexpr float kNextEnemyDelay = 4.0f;  // after the loot would have been shown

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

// Stands in for the dungeon run until it exists: a battle against the first dungeon's enemies in turn, with its
// music and each battle's entrance sting, and the monsters' sounds on a source of their own.
class PlayBattle {
public:
    PlayBattle(eng::World& world, ContentDatabase& content, std::ostream& log)
        : world_(world), content_(content), log_(log), battle_(world, content) {
        Enemy::PlayMonsterAudio = [this](const eng::AudioClip* clip, float pitch) {
            if (eng::AudioSource* s = monsters_.get()) {
                s->pitch = pitch;
                s->PlayOneShot(clip);
            }
        };
    }
    ~PlayBattle() {
        Enemy::PlayMonsterAudio = nullptr;
    }
    PlayBattle(const PlayBattle&) = delete;
    PlayBattle& operator=(const PlayBattle&) = delete;

    bool started() const { return started_; }

    // After each step: the battle begins once start-up has loaded the player's game, and the next enemy
    // comes a while after the last one fell (the same one again after the player fell).
    void AfterStep() {
        if (!started_) {
            StartupLoader* loader = StartupLoader::Instance();
            if (loader && loader->phase() != StartupLoader::Phase::Done) return;
            started_ = true;
            Begin();
            return;
        }
        const Entity* enemy = battle_.enemy();
        if (nextAt_ < 0 && enemy && enemy->isDead()) nextAt_ = world_.time.time + kNextEnemyDelay;
        // A fallen player faces the same enemy again.
        const PlayerWizard* p = battle_.player();
        if (nextAt_ < 0 && p && p->health <= 0) {
            nextAt_ = world_.time.time + kNextEnemyDelay;
            retry_ = true;
        }
        if (nextAt_ >= 0 && world_.time.time >= nextAt_) {
            nextAt_ = -1;
            if (!retry_) ++enemyIndex_;
            retry_ = false;
            Begin();
        }
    }

    std::string Result(long frames) const {
        eng::Json result = eng::Json::object();
        if (started_) {
            if (auto parsed = eng::JsonParse(battle_.ResultJson())) result = *parsed;
            result["enemiesFaced"] = enemyIndex_ + 1;
            if (const PlayerWizard* p = battle_.player()) {
                result["traces"] = p->lastTrace.count;
                result["lastTrace"] = TraceKindName(p->lastTrace.kind);
                result["lastSpell"] = p->lastTrace.spell ? p->lastTrace.spell->name : "";
            }
        }
        result["frames"] = frames;
        return eng::JsonDump(result);
    }

private:
    void Begin() {
        const DungeonSet* dungeon = content_.dungeons.empty() ? nullptr : content_.dungeons.front().get();
        BattleSim::Options options;
        if (dungeon && !dungeon->EnemyNames.empty())
            options.enemy = dungeon->EnemyNames[static_cast<size_t>(enemyIndex_) % dungeon->EnemyNames.size()];
        options.seed = static_cast<uint64_t>(enemyIndex_ + 1);
        std::string error;
        if (!battle_.Setup(options, &error)) {
            eng::LogWarning("play: " + error);
            return;
        }
        if (Entity* enemy = battle_.enemy())
            enemy->transform().localRotation = eng::Quat::AngleAxis(180, eng::Vec3::Up());
        if (dungeon) world_.renderSettings.skybox.name = dungeon->SkyboxMaterial;
        log_ << "runes play: a battle begins against " << battle_.enemyName() << std::endl;
        eng::GameObject* audio = world_.CreateObject("Battle Audio");
        auto& music = audio->AddComponent<eng::AudioSource>();
        music.clip = dungeon ? dungeon->BackgroundAudio : nullptr;
        music.loop = true;
        music.volume = 0.6f;
        music.playOnAwake = true;
        auto& sting = world_.CreateObject("Entrance", audio)->AddComponent<eng::AudioSource>();
        sting.clip = content_.Sound(AudioSetting("BattleEntrance"));
        sting.playOnAwake = true;
        monsters_ = &world_.CreateObject("Monster Audio", audio)->AddComponent<eng::AudioSource>();
    }

    std::string AudioSetting(const char* key) const {
        const eng::Json* audio = content_.Settings("audio");
        if (!audio || !audio->is_object() || !audio->contains(key) || !(*audio)[key].is_string()) return "";
        return (*audio)[key].get<std::string>();
    }

    eng::World& world_;
    ContentDatabase& content_;
    std::ostream& log_;
    BattleSim battle_;
    eng::Ref<eng::AudioSource> monsters_;
    bool started_ = false;
    bool retry_ = false;
    int enemyIndex_ = 0;
    float nextAt_ = -1;
};

}  // namespace

#endif

int RunPlay(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--data-dir", "--size"}, {"--offline", "--fullscreen", "--mute"}};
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
    eng::SetLogLevel(eng::LogLevel::Warning);
    ContentDatabase& content = ContentDatabase::Game();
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
    config.dataDir = svc::ResolveDataDir(args->Has("--data-dir") ? std::optional<std::string>(args->Get("--data-dir"))
                                                                 : std::nullopt);
    svc::CloudSaveService service(world, config);
    if (!service.HasStore())
        io.err << "runes play: the save in " << config.dataDir << " cannot be used; playing without saving\n";
    svc::LocalAdvertising advertising(world, AdvertisingSettings::Read(content).local);
    RegisterStartScene(world, content);
    world.LoadSceneNow(scenes::kStart);
    if (args->Has("--offline")) {
        if (StartupLoader* loader = StartupLoader::Instance()) loader->cloudSaveEnabled = false;
        svc::NetworkReachability::SetOffline(true);
    }

    PlayBattle battle(world, content, io.err);
    window.Run([&battle] { battle.AfterStep(); });
    io.out << battle.Result(window.frames()) << "\n";
    return 0;
#else
    io.err << "runes play: this build has no window frontend (SDL2 and SDL2_ttf were not found when it was "
              "configured); try `runes sim` to run the game headless\n";
    return 1;
#endif
}

}  // namespace app
