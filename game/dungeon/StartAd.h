// The advertisement scene's one component: as soon as it starts it asks the advertising manager for an
// interstitial. What follows (the run, or the failure) is up to the callbacks the map left with the manager.
#pragma once

#include "engine/Component.h"

class StartAd : public eng::ComponentBase<StartAd> {
public:
    void Start() override;
};
