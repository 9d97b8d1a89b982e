// The dungeon scene's fixed furniture, built from the content's settings: the camera, the touch dispatcher,
// the HUD, the effect pools and the player wizard wired to all of them. The run controller adds the rooms.
#pragma once

#include <string>

namespace eng {
class Camera;
class GameObject;
class World;
}  // namespace eng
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
    };

    // Builds into the world's current scene. Settings the content lacks keep the player's own defaults.
    static Parts Build(eng::World& world, const ContentDatabase& content);
    // Registers the builder under the dungeon scene's name.
    static void Register(eng::World& world, const ContentDatabase& content);
};
