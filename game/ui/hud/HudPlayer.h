// What the HUD's tasks read of the scene's player every frame: its health. The player wizard implements it; the HUD
// follows the first active one of the world, and a task that finds none (or a fallen one) ends.
#pragma once

class HudPlayer {
public:
    virtual ~HudPlayer() = default;
    virtual float PlayerHealth() const = 0;
};
