// Marks its object to survive every scene load and asks for 60 frames per second: the start scene's
// start-up object and managers carry it, since the tower and dungeon scenes use them and never rebuild them.
#pragma once

#include "engine/Component.h"

class KeepAlive : public eng::ComponentBase<KeepAlive> {
public:
    static constexpr int kTargetFrameRate = 60;

    void Awake() override;
};
