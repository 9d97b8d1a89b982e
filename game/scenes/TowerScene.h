// The tower: one round room seen from a camera on a rail, its stations standing round the wall (brewing table,
// potion shelf, spell lectern, crafting altar, map table, shop counter), each a navigation spot that opens its
// screen. Built from scene_tower.json and the pictures; the map's managers and the unlock announcement live here.
#pragma once

namespace eng {
class World;
}
class ContentDatabase;

class TowerScene {
public:
    static constexpr const char* kSceneFile = "scene_tower.json";
    // Control names for tools and scripts.
    static constexpr const char* kTurnLeft = "TurnLeft";
    static constexpr const char* kTurnRight = "TurnRight";
    static constexpr const char* kVisit = "VisitStation";
    static constexpr const char* kGotoPrefix = "Goto_";  // + station name, in the navigation panel
    static constexpr const char* kMenuToggle = "OpenCloseButton";
    static constexpr const char* kCloseUnlock = "CloseUnlock";

    static void Build(eng::World& world, const ContentDatabase& content);
    static void Register(eng::World& world, const ContentDatabase& content);
    // Whether the player's game has loaded, so the tower is ready to be walked.
    static bool Ready();
};
