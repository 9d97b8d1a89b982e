// Lines up the active children of a widget from left to right, each after the previous one's width and a gap.
// It arranges once per frame, so children added or hidden during a frame settle by the next one.
#pragma once

#include "engine/Component.h"

namespace eng {

class HorizontalLayoutGroup : public ComponentBase<HorizontalLayoutGroup> {
public:
    float spacing = 10.0f;
    float paddingLeft = 0.0f;

    // Sets each active child's anchored x; inactive children keep their place and take no room.
    void Arrange();
    void Update() override { Arrange(); }
};

}  // namespace eng
