// The profile, inventory and spell collection over a cloud save in memory, three small dungeon sets in stage
// order (costs 0, 3 and 5 fragments) and an analytics service that keeps its events. Frames are 1/60 s.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/DungeonSet.h"
#include "services/AnalyticsService.h"
#include "tests/game/progress/ProgressFixture.h"

namespace maptest {

inline std::shared_ptr<DungeonSet> Set(const char* id, int level, int cost) {
    auto set = std::make_shared<DungeonSet>();
    set->DungeonID = id;
    set->DungeonDisplayName = std::string("The ") + id;
    set->DungeonDesription = std::string("Deep under the ") + id + ".";
    set->StageLockLevel = level;
    set->MagFragmentCost = cost;
    return set;
}

class MapTest : public progresstest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        profile = &Manager<PlayerDataManager>("PlayerDataManager");
        inventory = &Manager<InventoryManager>("InventoryManager");
        spells = &Manager<SpellManager>("SpellManager");
        profile->DungeonSetCount = 3;
        Frame();
        sets = {Set("cellar", 0, 0), Set("grotto", 1, 3), Set("forge", 2, 5)};
    }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }
    // The "ZoneUnlock" events sent so far, as "zone@time".
    std::vector<int> UnlockedZones() const {
        std::vector<int> zones;
        for (const svc::AnalyticsEvent& e : analytics.events())
            if (e.name == "ZoneUnlock") zones.push_back(e.params.at("Zone_ID").get<int>());
        return zones;
    }

    svc::LocalAnalytics analytics;
    PlayerDataManager* profile = nullptr;
    InventoryManager* inventory = nullptr;
    SpellManager* spells = nullptr;
    std::vector<std::shared_ptr<DungeonSet>> sets;
};

}  // namespace maptest
