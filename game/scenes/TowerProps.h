// The tower's living details from scene_tower.json: the outline settings of its post-processing, and props set
// on the stations (bottles whose liquid wobbles, rings that turn, crystals that keep facing the camera). Each prop
// is scenery with its effect components; nothing in the game calls them. Bad entries warn and are skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace eng {
class World;
}
struct PostProcessOutline;

class TowerProps {
public:
    // Where a station's picture stands: props are placed on it by (u, v) across its face.
    struct Anchor {
        std::string name;
        float angle = 0;
        float width = 0, height = 0;
    };

    // The "outline" entry's settings, the defaults for what it leaves out; none without the entry.
    static std::shared_ptr<PostProcessOutline> ReadOutline(const eng::Json* scene);
    static void Build(eng::World& world, const eng::Json* scene, const std::vector<Anchor>& stations,
                      float stationRadius);
};
