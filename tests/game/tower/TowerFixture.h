// A tower world for the stations' tests: the save service in memory, the profile and inventory, the game's own
// content, the screens layer and a headless frontend at 1080 x 1920 whose touches go through the game's input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/tower/TowerScreenTable.h"
#include "game/ui/TowerScreens.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/game/progress/ProgressFixture.h"

namespace towertest {

class TowerTest : public progresstest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        platform = std::make_unique<plat::HeadlessPlatform>(world);
        inventory = &Manager<InventoryManager>("InventoryManager");
        profile = &Manager<PlayerDataManager>("PlayerDataManager");
        TowerScreens::Install(world, Content(), TowerScreenTable::Rows());
    }
    void TearDown() override {
        platform.reset();
        ProgressTest::TearDown();
    }
    static const ContentDatabase& Content() { return progresstest::TestContent(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) platform->RunFrame();
    }
    std::shared_ptr<InventoryItem> GameItem(const std::string& name) const { return Content().Item(name)->Item; }
    void Give(const std::string& name, int count = 1) { inventory->AddItemToInventory(GameItem(name), count); }
    std::shared_ptr<Potion> GivePotion(const std::string& name) {
        return inventory->AddItemToInventory(Content().PotionEntry(name)->potion, 1);
    }
    int Count(const std::string& name) const {
        for (const ItemSave& s : inventory->InventorySave.IngredientInventory)
            if (s.ID == name) return s.count;
        return 0;
    }

    eng::GameObject* Find(const std::string& name) const {
        std::vector<eng::RectTransform*> all;
        world.FindAll<eng::RectTransform>(all);
        for (eng::RectTransform* rt : all)
            if (rt->gameObject().name() == name && rt->gameObject().activeInHierarchy() &&
                !rt->gameObject().destroyPending())
                return &rt->gameObject();
        return nullptr;
    }
    bool Shown(const std::string& name) const { return Find(name) != nullptr; }
    // Presses a control as the scripts do; false when it is not there.
    bool Press(const std::string& name) {
        eng::GameObject* obj = Find(name);
        eng::Button* b = obj ? obj->GetComponent<eng::Button>() : nullptr;
        return b && b->Click();
    }
    // Script coordinates (top-left origin) of a widget's centre.
    eng::Vec2 ScriptPoint(const std::string& name) const {
        eng::GameObject* obj = Find(name);
        EXPECT_NE(obj, nullptr) << name;
        if (!obj) return {};
        eng::Vec2 c = obj->GetComponent<eng::RectTransform>()->ScreenRect().center();
        return {c.x, static_cast<float>(world.input.screenHeight) - c.y};
    }
    void Touch(eng::TouchPhase phase, eng::Vec2 p) {
        plat::ScriptEntry e;
        e.phase = phase;
        e.x = p.x;
        e.y = p.y;
        platform->QueueTouch(e);
        Step();
    }
    // A finger down on `from`, held until the drag starts, slid to `to` in steps and lifted there.
    void DragTo(eng::Vec2 from, eng::Vec2 to) {
        Touch(eng::TouchPhase::Began, from);
        Step(12);
        for (int i = 1; i <= 10; ++i) Touch(eng::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / 10));
        Touch(eng::TouchPhase::Ended, to);
    }

    std::unique_ptr<plat::HeadlessPlatform> platform;
    InventoryManager* inventory = nullptr;
    PlayerDataManager* profile = nullptr;
};

}  // namespace towertest
