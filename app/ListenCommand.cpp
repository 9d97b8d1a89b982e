/*
 * Turns a scene into a sound file frame by frame, with no window. The options are checked first,
 * then the world, platform, save service and recorder are built, and only then the scene. The
 * dungeon goes through BattleSim and other scenes through the start scene's registrations; one
 * loop steps whichever was chosen and has the recorder take each frame. The samples are written
 * before the JSON report is printed, so a report on the output means the file was written.
 */
#include "app/ListenCommand.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "app/Args.h"
#include "app/BattleSim.h"
#include "app/PlayCommand.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonPresser.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/AdvertisingSettings.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/StartScene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/TouchScript.h"
#include "platform/sound/SoundRecorder.h"
#include "platform/sound/WavWriter.h"
#include "services/CloudSaveService.h"
#include "services/LocalAdvertising.h"

namespace app {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// A share of 1 gives 0 dB and 0.5 gives about -6.02. Silence gets a floor of -200 because log10(0)
// is minus infinity, which Rounded would print as text that is not a JSON number.
double Decibels(float share) { return share > 0 ? 20.0 * std::log10(share) : -200.0; }

// Written with `digits` decimals, so the report reads 0.0808 and not the nearest binary fraction's expansion.
eng::Json Rounded(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return eng::Json::parse(text);
}

std::string Report(const std::string& out, const plat::SoundRecorder& recorder) {
    eng::Json sounds = eng::Json::array();
    for (const plat::SoundRecorder::Started& s : recorder.started())
        sounds.push_back(eng::Json{{"name", s.name}, {"frame", s.frame}});
    eng::Json result = eng::Json::object();
    result["out"] = out;
    result["frames"] = recorder.frames();
    result["sampleRate"] = plat::SoundRecorder::kSampleRate;
    // The samples of both channels are counted together, so the count is divided by the channels
    // and then by the rate: 192000 samples at 48 kHz stereo make 2.000 seconds. The cast comes
    // first, as whole-number division would drop the fraction.
    result["seconds"] = Rounded(static_cast<double>(recorder.samples().size()) / plat::SoundRecorder::kChannels /
                                    plat::SoundRecorder::kSampleRate,
                                3);
    result["sounds"] = sounds;
    result["peak"] = Rounded(recorder.Peak(), 4);
    result["rms"] = Rounded(recorder.Rms(), 4);
    result["peakDb"] = Rounded(Decibels(recorder.Peak()), 2);
    result["rmsDb"] = Rounded(Decibels(recorder.Rms()), 2);
    result["clippedSamples"] = recorder.ClippedSamples();
    return eng::JsonDump(result);
}

}  // namespace

int RunListen(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--scene", "--battle", "--frames", "--script", "--out", "--size", "--seed"}, {}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes listen: " << error << "\n";
        return 2;
    }
    if (!args->Has("--scene") || !args->Has("--out") || !args->Has("--frames")) {
        io.err << "runes listen: --scene NAME, --frames N and --out FILE.wav are all needed\n";
        return 2;
    }
    // The fallback 0 is out of reach here, since --frames was required above. The seed falls back
    // to 1, so runs without --seed all share the same one.
    auto frames = args->GetLong("--frames", 0, &error);
    auto seed = args->GetLong("--seed", 1, &error);
    if (!frames || !seed) {
        io.err << "runes listen: " << error << "\n";
        return 2;
    }
    if (*frames < 1 || *frames > BattleSim::kMostFrames) {
        io.err << "runes listen: --frames must be from 1 to " << BattleSim::kMostFrames << "\n";
        return 2;
    }
    int width = 540, height = 960;
    if (args->Has("--size") && !ParseScreenSize(args->Get("--size"), &width, &height)) {
        io.err << "runes listen: --size must be WIDTHxHEIGHT, each from 64 to 4096 (for example 540x960)\n";
        return 2;
    }
    const std::string scene = args->Get("--scene");
    const std::string out = args->Get("--out");
    if (args->Has("--battle") && scene != scenes::kDungeon) {
        io.err << "runes listen: --battle goes with --scene " << scenes::kDungeon << "\n";
        return 2;
    }

    eng::SetLogLevel(eng::LogLevel::Warning);
    // Loaded before the world is built, so a script that cannot be read ends the command early.
    std::optional<plat::TouchScript> script;
    if (args->Has("--script")) {
        script = plat::TouchScript::Load(args->Get("--script"), &error);
        if (!script) {
            io.err << "runes listen: " << error << "\n";
            return 1;
        }
    }
    ContentDatabase& content = GameContent::Game();
    eng::World world;
    plat::HeadlessPlatform platform(world, kFrameSeconds, width, height);
    // Nothing a recording does may touch the player's save: progress stays in memory.
    svc::CloudSaveService service(world, svc::CloudSaveConfig{});
    svc::LocalAdvertising advertising(world, AdvertisingSettings::Read(content).local);
    // Listening before the scene is built: its first sounds start in its first frame.
    plat::SoundRecorder recorder(world, content);
    // Stays null for scenes other than the dungeon, and the frame loop reads that to choose what
    // to step. Being declared after the world, the platform and the recorder, it is destroyed
    // before them.
    std::unique_ptr<BattleSim> battle;
    if (scene == scenes::kDungeon) {
        battle = std::make_unique<BattleSim>(world, content, &platform);
        BattleSim::Options options;
        options.enemy = args->Get("--battle", "first");
        options.seed = static_cast<uint64_t>(*seed);
        if (!battle->Setup(options, &error)) {
            io.err << "runes listen: " << error << "\n";
            return 1;
        }
        platform.onCommand = [&battle](const plat::ScriptEntry& e) { battle->OnCommand(e); };
    } else {
        // Seeded before the scene loads, so random draws made from this generator while the scene
        // is built follow --seed too.
        world.random.Seed(static_cast<uint64_t>(*seed));
        RegisterStartScene(world, content);
        if (!world.HasScene(scene)) {
            io.err << "runes listen: no scene named \"" << scene << "\" (scenes: " << scenes::kStart << ", "
                   << scenes::kTower << ", " << scenes::kDungeon << ", " << scenes::kIntermediateAd << ")\n";
            return 2;
        }
        world.LoadSceneNow(scene);
        // Script entries of other kinds are ignored here. A button that is not found or does not
        // take the click only logs a warning, and the recording goes on.
        platform.onCommand = [&world](const plat::ScriptEntry& e) {
            if (e.kind != "button") return;
            eng::Button* button = eng::UIHitTest::FindButton(world, e.argument);
            if (!button || !button->Click()) eng::LogWarning("listen: no button \"" + e.argument + "\" to click");
        };
    }
    // Touches on buttons press them as in the window.
    eng::ButtonPresser::Install(world);
    if (script) platform.SetScript(*script);
    for (long i = 0; i < *frames; ++i) {
        if (battle)
            battle->RunFrame();
        else
            platform.RunFrame();
        // Taken after the step, with the time that step advanced, so the recording keeps pace with
        // the game's clock.
        recorder.RecordFrame(world.time.deltaTime);
    }
    if (!plat::WavWriter::Write(out, recorder.samples(), plat::SoundRecorder::kSampleRate,
                                plat::SoundRecorder::kChannels, &error)) {
        io.err << "runes listen: " << error << "\n";
        return 1;
    }
    io.out << Report(out, recorder) << "\n";
    world.Quit();
    return 0;
}

}  // namespace app
