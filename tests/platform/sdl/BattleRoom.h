// A battle room for the drawing tests: the real dungeon scene built from the game's content (camera, HUD,
// player, pools), the first dungeon's first room and enemy turned to face the player, and the starting spells
// and potions (the two a new game starts with) in the HUD's slots. Screen size as given.
#pragma once

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/scenes/DungeonScene.h"
#include "game/scenes/EventTemplates.h"
#include "game/ui/hud/HUD.h"

namespace sdltest {

class BattleRoom {
public:
    explicit BattleRoom(int width = 540, int height = 960) {
        world.input.screenWidth = width;
        world.input.screenHeight = height;
        ContentDatabase& content = ContentDatabase::Game();
        world.RegisterScene("Dungeon", [this, &content](eng::World& w) {
            parts = DungeonScene::Build(w, content);
            templates = std::make_unique<EventTemplates>(w, content);
            const DungeonSet* set = content.dungeons.empty() ? nullptr : content.dungeons.front().get();
            if (!set || set->EnemyNames.empty()) return;
            if (!set->RoomNames.empty())
                if (eng::GameObject* room = templates->Room(set->RoomNames.front())) w.Instantiate(*room);
            if (eng::GameObject* t = templates->Event(set->EnemyNames.front())) enemy = w.Instantiate(*t);
            w.renderSettings.skybox.name = set->SkyboxMaterial;
            BattleSetup::Loadout loadout;
            loadout.book = std::make_shared<SpellBook>();
            for (const char* name : {"Splash", "Shield"})
                if (auto entry = content.SpellEntry(name)) loadout.book->spells.push_back(entry->spell);
            for (const char* name : {"Healing Draught", "Mana Tonic"})
                if (auto potion = content.PotionEntry(name))
                    loadout.potions.push_back(std::make_shared<Potion>(*potion->potion));
            BattleSetup::Setup(*parts.player, loadout, enemy);
        });
        world.LoadSceneNow("Dungeon");
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
    eng::GameObject* Body() const { return enemy ? FindNamed(*enemy, "Body") : nullptr; }
    static eng::GameObject* FindNamed(eng::GameObject& root, const std::string& name) {
        if (root.name() == name) return &root;
        for (eng::Transform* c : root.transform().children())
            if (eng::GameObject* found = FindNamed(c->gameObject(), name)) return found;
        return nullptr;
    }

    eng::World world;
    DungeonScene::Parts parts;
    std::unique_ptr<EventTemplates> templates;
    eng::GameObject* enemy = nullptr;
};

}  // namespace sdltest
