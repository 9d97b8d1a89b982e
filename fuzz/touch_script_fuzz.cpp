// Touch scripts drive every headless run (`runes sim`, `runes shot`). Any text must parse or be refused with a
// message; a parsed script is kept in frame order and plays through the headless frontend into the game's
// gesture reader. Play stops after a short while: the length of a replay is not what is tried here.
#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "fuzz/FuzzCheck.h"
#include "game/runtime/TouchInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/TouchScript.h"

namespace {
constexpr long kMaxFrames = 240;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::SetLogLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<plat::TouchScript> script = plat::TouchScript::Parse(fuzz::Text(data, size), &error);
    if (!script) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const auto& entries = script->entries();
    FUZZ_CHECK(std::is_sorted(entries.begin(), entries.end(),
                              [](const plat::ScriptEntry& a, const plat::ScriptEntry& b) { return a.frame < b.frame; }));
    for (const plat::ScriptEntry& e : entries) FUZZ_CHECK(e.frame >= 0);

    eng::World world;
    world.CreateObject("Input")->AddComponent<TouchInput>();
    plat::HeadlessPlatform platform(world);
    long commands = 0;
    platform.onCommand = [&commands](const plat::ScriptEntry&) { ++commands; };
    platform.SetScript(*script);
    const long frames = std::min(script->lastFrame(), kMaxFrames - 2) + 2;  // a frame may be the largest long
    platform.RunFrames(frames);
    // Every command entry in the frames played reaches the game exactly once.
    const long expected = std::count_if(entries.begin(), entries.end(), [frames](const plat::ScriptEntry& e) {
        return e.kind != "touch" && e.frame < frames;
    });
    FUZZ_CHECK(commands == expected);
    return 0;
}
