// The dungeon scene's fixed furniture, built from the content's settings: the camera, the touch dispatcher,
// the HUD, the audio manager, the effect pools, the tap sparks, the bloom and the player wizard wired to them. The run controller adds the rooms.
#pragma once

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

    // Builds into the world's current scene. Settings the content lacks keep the player's own defaults.
    static Parts Build(eng::World& world, const ContentDatabase& content);
    // Registers the dungeon scene (furniture and run) under its name. Templates are built once per world.
    static void Register(eng::World& world, const ContentDatabase& content);
};
