// The tower until it is built: a plain screen that says where the player is and which dungeon comes next, and
// starts that run on a tap. Before the run it does what the tower's screens would: the chosen dungeon and run
// mode into the profile, and the learned spells and held potions prepared when the player prepared none.
#pragma once

#include <memory>

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/runtime/Singleton.h"

class ContentDatabase;
class DungeonSet;
namespace eng {
class World;
}

class TowerPlaceholder : public Singleton<TowerPlaceholder> {
public:
    static constexpr const char* kEnterButton = "EnterDungeon";
    // Followed by a station's name ("OpenButton_brewing"): the buttons that open the tower's screens.
    static constexpr const char* kOpenButtonPrefix = "OpenButton_";

    const ContentDatabase* content = nullptr;
    eng::Ref<eng::Text> caption;

    // The dungeon a tap starts: the one chosen last, else the player's frontier.
    std::shared_ptr<DungeonSet> NextDungeon() const;
    void EnterDungeon();

    // Puts `set` and the run mode into the profile, prepares a loadout if none was, and loads the dungeon.
    static void StartRun(eng::World& world, const std::shared_ptr<DungeonSet>& set, bool endless);
    // The tower's preparation screens in short: up to four learned spells into an empty book, up to three held
    // potions into an empty belt.
    static void PrepareLoadout();

    // Whether a tap may start a run: the player's game has loaded.
    static bool Ready();

    void Update() override;

    // Registers the screen as the tower scene.
    static void Register(eng::World& world, const ContentDatabase& content);
};
