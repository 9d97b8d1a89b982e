// The slow bloom pulse: the profile's bloom intensity swings around the value it had at start,
// bloomIntensity + sin(t × bloomModSpeed) × bloomModulation, and each spell cast adds a flare that fades.
// A profile without bloom is left alone, then and when the manager goes.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/PostProcessProfile.h"

class PostProcessManager : public eng::ComponentBase<PostProcessManager> {
public:
    std::shared_ptr<eng::PostProcessProfile> profile;
    eng::BloomSettings* bloom = nullptr;  // found at start
    float bloomIntensity = 0;             // found at start
    float bloomModulation = 0.4f;
    float bloomModSpeed = 2;
    float castFlare = 1.5f;      // added to the intensity the moment a spell takes effect
    float castFlareTime = 0.6f;  // seconds for the flare to fade

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    long castsSeen_ = 0;
    float flare_ = 0;
};
