// The tower's living details from its layout: the outline settings of its post-processing, and props set on the
// stations (bottles whose liquid wobbles, rings that turn, crystals that keep facing the camera). Each prop is
// scenery with its effect components; nothing in the game calls them. The layout's numbers are already checked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/TowerLayout.h"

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

    // The outline's settings, the defaults for what it leaves out; none without one.
    static std::shared_ptr<PostProcessOutline> ReadOutline(const std::optional<TowerOutlineLayout>& layout);
    static void Build(eng::World& world, const std::vector<TowerPropLayout>& props, const std::vector<Anchor>& stations,
                      float stationRadius);
};
