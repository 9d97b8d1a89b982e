// Keeps the world's text size on the player's setting, whoever changed it (this screen, another device's save):
// one in every scene that shows text after the save has loaded.
#pragma once

#include "engine/Component.h"

class SettingsApplier : public eng::ComponentBase<SettingsApplier> {
public:
    void Start() override;
    void Update() override;
};
