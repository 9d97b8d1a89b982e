// A run of the real dungeon scene built from the game's content: a cloud save service in memory, the profile,
// inventory and spell collection kept alive as the start scene keeps them, and a copy of the first dungeon whose
// room sequence each test chooses. The tower is a marker scene. Frames are 1/60 s; the player cannot die unless
// a test lets it.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/DungeonManager.h"
#include "game/dungeon/LootIcon.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/DungeonScene.h"
#include "game/ui/hud/HUD.h"
#include "services/NetworkReachability.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/support/LiveTasks.h"

namespace runtest {

inline const ContentDatabase& Content() { return ContentDatabase::Game(); }

// Restores the reachability a test changed.
class ReachabilityGuard {
public:
    ReachabilityGuard() : offline_(svc::NetworkReachability::offline()) {}
    ~ReachabilityGuard() { svc::NetworkReachability::SetOffline(offline_); }

private:
    bool offline_;
};

class RunFixture : public progresstest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        if (!Content().Dungeon("cellar")) GTEST_SKIP() << "no dungeon \"cellar\" in the content";
        profile = &Manager<PlayerDataManager>("PlayerDataManager");
        inventory = &Manager<InventoryManager>("InventoryManager");
        spells = &Manager<SpellManager>("SpellManager");
        Frame();
        CloudVariables::SetBattleInitialized(true);
        DungeonScene::Register(world, Content());
        world.RegisterScene(scenes::kTower, [](eng::World& w) { w.CreateObject("Tower Marker"); });
        set = std::make_shared<DungeonSet>(*Content().Dungeon("cellar"));
        svc::NetworkReachability::SetOffline(true);
    }

    void StartRun(const std::vector<std::string>& events, bool endless = false) {
        set->ZoneEvents = events;
        profile->SelectedDungeonSet = set;
        profile->EndlessMode = endless;
        world.LoadSceneNow(scenes::kDungeon);
        Frame();  // the controller sets the run up as it starts
        run = DungeonManager::Instance();
        player = PlayerWizard::Instance();
        ASSERT_NE(run, nullptr);
        ASSERT_NE(player, nullptr);
        player->maxHealth = player->health = 1e6f;
    }

    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }

    eng::GameObject* Event() const { return run ? run->SpawnedEvent.get() : nullptr; }
    std::string EventName() const { return Event() ? Event()->name() : ""; }
    std::string RoomName() const {
        eng::GameObject* room = run ? run->SpawnedDungeonRoom.get() : nullptr;
        return room ? room->name() : "";
    }
    std::string Caption() const { return run->m_RoomCountText ? run->m_RoomCountText->text : ""; }
    float Overlay() const { return run->FadeScreen ? run->FadeScreen->color.a : -1; }
    bool HudShown() const { return HUD::Instance()->gameObject().GetComponent<eng::Canvas>()->enabled(); }
    bool LootShown() const { return run->m_LootDisplay && run->m_LootDisplay->activeInHierarchy(); }
    std::string Scene() const { return world.ActiveScene(); }

    // Kills the current event with whatever element it is not immune to.
    void KillEvent() {
        Entity* e = Event() ? Event()->GetComponent<Entity>() : nullptr;
        ASSERT_NE(e, nullptr) << "no entity to kill in room " << run->RoomCount;
        for (Element el : {Element::Arcane, Element::Fire, Element::Water, Element::Earth, Element::Wind})
            if (!e->isDead()) e->Damage(1e7f, el);
        ASSERT_TRUE(e->isDead());
    }
    // Presses a control of the screen by its name, as a finger would.
    void Press(const std::string& name) {
        eng::Button* button = eng::UIHitTest::FindButton(world, name);
        ASSERT_NE(button, nullptr) << "no control " << name;
        ASSERT_TRUE(button->Click()) << name << " does not react";
    }
    bool Shown(const std::string& name) const { return eng::UIHitTest::FindButton(world, name) != nullptr; }
    // The screen after the run, and its one way home.
    bool ResultShown() const { return Shown("ReturnToTower"); }
    std::string ResultText(const char* objectName) const {
        eng::GameObject* obj = world.FindObject(objectName);
        auto* text = obj ? obj->GetComponent<eng::Text>() : nullptr;
        return text ? text->text : "";
    }
    void GoHome() {
        ASSERT_TRUE(ResultShown()) << "the run ends on its result screen";
        ASSERT_EQ(Scene(), scenes::kDungeon);
        Press("ReturnToTower");
        Frame();
        EXPECT_EQ(Scene(), scenes::kTower);
    }
    // The loot panel's entries, as they read.
    std::vector<std::string> PanelNames() const {
        std::vector<std::string> names;
        eng::GameObject* parent = run->m_LootParent.get();
        if (!parent) return names;
        for (eng::Transform* child : parent->transform().children())
            if (auto* icon = child->gameObject().GetComponent<LootIcon>())
                if (icon->Name) names.push_back(icon->Name->text);
        return names;
    }
    // From an event's death to its loot panel: 1.62 s to clear, 2 s to the chest, 1 s to the panel.
    void WaitForLoot() { Seconds(1.62f + 3.0f + 0.1f); }
    // From a room change's start to the next room fully shown.
    void WaitForRoomChange() { Seconds(2.0f + 0.1f); }

    ReachabilityGuard reachability;
    PlayerDataManager* profile = nullptr;
    InventoryManager* inventory = nullptr;
    SpellManager* spells = nullptr;
    std::shared_ptr<DungeonSet> set;
    DungeonManager* run = nullptr;
    PlayerWizard* player = nullptr;
};

}  // namespace runtest
