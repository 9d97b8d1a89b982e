// The dungeon scene's fixed furniture, built from the content's settings: the camera, the touch dispatcher,
// the HUD, the audio manager, the effect pools, the tap sparks, the bloom and the player wizard wired to them. The run controller adds the rooms.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Camera;
class GameObject;
class World;
}  // namespace eng
class AudioManager;
class ContentDatabase;
class HUD;
class PlayerWizard;
class PoolManager;
class Potion;
struct SpellBook;
class TouchInput;

class DungeonScene {
public:
    struct Parts {
        eng::Camera* camera = nullptr;
        TouchInput* touch = nullptr;
        HUD* hud = nullptr;
        PoolManager* pools = nullptr;
        PlayerWizard* player = nullptr;
        AudioManager* audio = nullptr;  // no music of its own: the run or the tool chooses the tune
    };

    // What the player takes into a battle: the spell book (shared, not copied) and up to three belt potions.
    struct Loadout {
        std::shared_ptr<SpellBook> book;
        std::vector<std::shared_ptr<Potion>> potions;
    };

    // Builds into the world's current scene. Settings the content lacks keep the player's own defaults.
    static Parts Build(eng::World& world, const ContentDatabase& content);
    // Registers the dungeon scene (furniture and run) under its name. Templates are built once per world.
    static void Register(eng::World& world, const ContentDatabase& content);

    // The one way a battle is set up, for the run and for every tool and test: the book and belt go to the
    // player (the belt emptied first), the player is set up, and `event` (may be null) is placed as the run
    // places events: an enemy turned to face the player, then made the player's target.
    static void SetupBattle(PlayerWizard& player, const Loadout& loadout, eng::GameObject* event);
};
