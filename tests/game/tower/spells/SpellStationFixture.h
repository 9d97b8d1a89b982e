// A world for the spell station's screens: the cloud save service in memory, the catalogue from the game's own
// content, the spell collection, the inventory and the profile, and a tower canvas to build the screens on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/StoredForms.h"
#include "game/tower/spells/SpellPrepUIManager.h"
#include "game/tower/spells/SpellScreens.h"
#include "game/tower/spells/SpellSlotUI.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/game/progress/ProgressFixture.h"

namespace towertest {

class SpellStationTest : public progresstest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        const ContentDatabase& content = progresstest::TestContent();
        ASSERT_TRUE(content.problems().empty()) << content.problems().front().Line();
        content.FillDataManager(*catalogue);
        // Learned spells are the catalogue's records and take their stored level; start every test from 0.
        for (const auto& entry : content.spells) entry->spell->level = 0;
        spells = &Manager<SpellManager>("SpellManager");
        inventory = &Manager<InventoryManager>("InventoryManager");
        profile = &Manager<PlayerDataManager>("PlayerDataManager");
        profile->IsInitialized = true;
        canvas = world.CreateObject("TowerCanvas");
        canvas->AddComponent<eng::RectTransform>().StretchToParent();
        auto& c = canvas->AddComponent<eng::Canvas>();
        c.referenceResolution = {1080, 1920};
        c.matchWidthOrHeight = 0.5f;
        Frame();
    }

    SpellPrepUIManager& OpenPrep() {
        screenObject = BuildSpellPrepScreen(world, canvas, progresstest::TestContent());
        return *screenObject->GetComponent<SpellPrepUIManager>();
    }
    SpellPrepUIManager& OpenCrafting() {
        screenObject = BuildSpellCraftingScreen(world, canvas, progresstest::TestContent());
        return *screenObject->GetComponent<SpellPrepUIManager>();
    }

    // Presses the named button as a finger would; fails the test when it is not on screen.
    void Press(const std::string& name) {
        eng::Button* button = eng::UIHitTest::FindButton(world, name);
        ASSERT_NE(button, nullptr) << "no button " << name;
        EXPECT_TRUE(button->Click()) << name;
    }
    bool OnScreen(const std::string& name) const { return eng::UIHitTest::FindButton(world, name) != nullptr; }

    void Learn(const std::string& spell, int upgrades = 0) {
        for (int i = 0; i <= upgrades; ++i) spells->UnlockSpell(SpellNamed(spell));
    }
    void Grant(const std::string& item, int count) { inventory->AddItemToInventory(ItemNamed(item), count); }
    int Held(const std::string& item) const {
        for (const ItemSave& s : inventory->InventorySave.SpellShardInventory)
            if (s.ID == item) return s.count;
        return 0;
    }

    std::vector<std::string> BookNames() const {
        std::vector<std::string> names;
        for (const auto& s : spells->PreparedSpellBook->spells) names.push_back(s->name);
        return names;
    }
    std::vector<std::string> StoredBook() const {
        std::vector<std::string> names;
        const std::optional<SpellSave> save = DecodeSpellSave(CloudVariables::UnlockedSpells());
        if (save)
            for (const SpellSaveData& s : save->PreparedSpells) names.push_back(s.id);
        return names;
    }
    // What each page of the book shows, "" for an empty one.
    static std::vector<std::string> SlotNames(const SpellPrepUIManager& screen) {
        std::vector<std::string> names;
        for (const auto& slot : screen.SpellSlots)
            names.push_back(slot && slot->m_SetSpell ? slot->m_SetSpell->name : "");
        return names;
    }

    SpellManager* spells = nullptr;
    InventoryManager* inventory = nullptr;
    PlayerDataManager* profile = nullptr;
    eng::GameObject* canvas = nullptr;
    eng::GameObject* screenObject = nullptr;
};

}  // namespace towertest
