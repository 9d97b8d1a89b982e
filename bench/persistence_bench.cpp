// The inventory's store step (re-encode the whole inventory, write "Inventory", request a save) at 10, 100 and
// 1,000 held entries, and one durable save flush of the device store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/DataManager.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "services/CloudSaveService.h"

namespace {

struct Held {
    eng::World world;
    std::unique_ptr<svc::CloudSaveService> service;
    InventoryManager* inventory = nullptr;
    std::vector<std::shared_ptr<InventoryItem>> items;

    explicit Held(int entries, const std::string& dataDir = "") {
        svc::CloudSaveConfig c;
        c.dataDir = dataDir;
        service = std::make_unique<svc::CloudSaveService>(world, c);
        inventory = &world.CreateObject("InventoryManager")->AddComponent<InventoryManager>();
        for (int i = 0; i < entries; ++i) {
            auto item = std::make_shared<InventoryItem>();
            item->ItemName = "Ingredient number " + std::to_string(i);
            item->ItemType = i % 3 == 0 ? ItemType::SpellShard : ItemType::Ingredient;
            items.push_back(item);
            inventory->AddItemToInventory(item, 1 + i % 5);
        }
        service->FlushNow();
    }
    ~Held() { service.reset(); }
};

void BM_InventoryStoreStep(benchmark::State& state) {
    Held held(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        // Adding to a held entry changes one count and then stores the whole inventory.
        held.inventory->AddItemToInventory(held.items[i++ % held.items.size()]);
    }
    state.SetLabel(std::to_string(CloudVariables::Inventory().size()) + " bytes stored");
}
BENCHMARK(BM_InventoryStoreStep)->Arg(10)->Arg(100)->Arg(1000);

void BM_SaveFlush(benchmark::State& state) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("runes-bench-" + std::to_string(::getpid()))).string();
    {
        Held held(100, dir);
        int32_t n = 0;
        for (auto _ : state) {
            CloudVariables::SetStamina(++n);
            CloudVariables::SetCrystalCurrency(200 + n);
            held.inventory->AddItemToInventory(held.items[static_cast<size_t>(n) % held.items.size()]);
            held.service->FlushNow();  // one transaction, synced to disk
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
