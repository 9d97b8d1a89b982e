// Reading outside JSON whose objects hold many keys: a plain object of 10,000 to 100,000 keys, and a stored
// "Inventory" record padded with 50,000 unknown keys. Both must grow in proportion to the text, not its square.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Base64.h"
#include "engine/Json.h"
#include "game/catalogue/StoredForms.h"

namespace {

std::string ManyKeys(long keys, const std::string& tail) {
    std::string text = "{";
    for (long i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + tail + "}";
}

void BM_ParseObjectOfManyKeys(benchmark::State& state) {
    const std::string text = ManyKeys(state.range(0), "\"end\":0");
    for (auto _ : state) benchmark::DoNotOptimize(eng::JsonParse(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseObjectOfManyKeys)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DecodePaddedInventoryRecord(benchmark::State& state) {
    const std::string stored =
        eng::Base64Encode(ManyKeys(50000,
                                   "\"IngredientInventory\":[],\"PotionInventory\":[],\"SpellShardInventory\":[],"
                                   "\"FamiliarInventory\":[],\"KnownPotions\":[]"));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeInventorySave(stored));
}
BENCHMARK(BM_DecodePaddedInventoryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
