// Reading a touch script: a long script written backwards (the worst order for a reader that sorts as it goes)
// must cost in proportion to its length.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless/TouchScript.h"

namespace {

std::string BackwardsScript(long entries) {
    std::string text = "[";
    for (long i = 0; i < entries; ++i)
        text += (i ? "," : "") + std::string(R"({"frame":)") + std::to_string(entries - i) +
                R"(,"phase":"moved","x":1,"y":2})";
    return text + "]";
}

void BM_ReadBackwardsTouchScript(benchmark::State& state) {
    const std::string text = BackwardsScript(state.range(0));
    for (auto _ : state) {
        std::string error;
        auto script = plat::TouchScript::Parse(text, &error);
        if (!script) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(script);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadBackwardsTouchScript)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 17)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
