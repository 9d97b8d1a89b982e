// Marks a tappable thing of the tower room: a tap on its collider (layer "Touchable") opens station
// NavigationIndex.
#pragma once

#include <cstdint>

#include "engine/Component.h"

class NavigationSpot : public eng::ComponentBase<NavigationSpot> {
public:
    static constexpr const char* kLayer = "Touchable";

    int32_t NavigationIndex = 0;
};
