// A world with a cloud save service, a small catalogue and the three progress managers, for the tests of
// the profile, the inventory and the spell collection. Frames are 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/catalogue/DataManager.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/KeepAlive.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "services/CloudSaveService.h"
#include "tests/services/TestSupport.h"

namespace progresstest {

// Fills only the name and the type; whatever else the entry holds keeps its default.
inline std::shared_ptr<ItemDataScriptable> Item(const char* name, ItemType type) {
    auto entry = std::make_shared<ItemDataScriptable>();
    entry->Item->ItemName = name;
    entry->Item->ItemType = type;
    return entry;
}

// The scale is fixed at 1 for every potion made here, so tests vary only level and effectiveness.
inline std::shared_ptr<PotionDataScriptable> PotionEntry(const char* name, int level, float effectiveness) {
    auto entry = std::make_shared<PotionDataScriptable>();
    entry->potion->name = name;
    entry->potion->level = level;
    entry->potion->effectiveness = effectiveness;
    entry->potion->scaledEffectiveness = 1;
    return entry;
}

inline std::shared_ptr<SpellData> SpellEntry(const char* name) {
    auto entry = std::make_shared<SpellData>();
    entry->spell->name = name;
    return entry;
}

// Builds the service and the catalogue; a derived fixture adds its managers afterwards because
// they draw on the catalogue. Nothing advances until a test calls Frame or Frames.
class ProgressTest : public ::testing::Test {
protected:
    // `dataDir` empty: the service keeps everything in memory.
    void MakeService(const std::string& dataDir = "", const std::string& cloudPath = "") {
        svc::CloudSaveConfig c;
        c.dataDir = dataDir;
        c.cloudPath = cloudPath;
        c.deviceId = "test-device";
        // Reads the manual clock at each call, so moving `clock` during a test is seen by the
        // service already running.
        c.clockMs = [this] { return clock.nowMs; };
        // On a repeated call the new service is built before the assignment destroys the old one,
        // so both exist for a moment. With an empty `dataDir` the new one starts without the old
        // one's values.
        service = std::make_unique<svc::CloudSaveService>(world, c);
        CloudVariables::Service();
    }
    void MakeCatalogue() {
        eng::GameObject* holder = world.CreateObject("DataManager");
        holder->AddComponent<KeepAlive>();
        catalogue = &holder->AddComponent<DataManager>();
        // One entry for each of six item types. Tests pick potions and spells by index and expect
        // Healing at level 2, so the order and the numbers below are part of their results.
        catalogue->AllItems = {Item("Ember Root", ItemType::Ingredient), Item("Moss", ItemType::FillerIngredient),
                               Item("Fire Shard", ItemType::SpellShard), Item("Boss Key", ItemType::BossShard),
                               Item("Owl", ItemType::Familiar),          Item("Bottle", ItemType::Potion)};
        catalogue->AllPotions = {PotionEntry("Healing", 2, 10), PotionEntry("Mana", 0, 5)};
        catalogue->AllSpells = {SpellEntry("Splash"), SpellEntry("Shield"), SpellEntry("Fireball")};
    }
    template <class T>
    T& Manager(const char* name) {
        // Each manager gets an object of its own, so a test can destroy one without taking the
        // others along.
        eng::GameObject* o = world.CreateObject(name);
        o->AddComponent<KeepAlive>();
        return o->AddComponent<T>();
    }
    void SetUp() override {
        MakeService();
        MakeCatalogue();
    }
    // The service goes first, while the world it was built on still exists.
    void TearDown() override { service.reset(); }
    // Sixty calls make one second, so a wait of 0.25 s is 15 frames.
    void Frame() { world.Step(1.0f / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::shared_ptr<InventoryItem> ItemNamed(const std::string& n) const { return catalogue->GetItem(n); }
    std::shared_ptr<Potion> PotionNamed(const std::string& n) const { return catalogue->GetPotion(n); }
    std::shared_ptr<Spell> SpellNamed(const std::string& n) const { return catalogue->GetSpell(n); }

    // Members are destroyed in reverse order, so the clock and the world must stay declared above
    // the service that uses them.
    testsupport::ManualClock clock;
    eng::World world;
    std::unique_ptr<svc::CloudSaveService> service;
    // Points into an object owned by `world`; it is not to be deleted here.
    DataManager* catalogue = nullptr;
};

}  // namespace progresstest
