// Brings a panel in with a short slide whenever it is shown: it starts `offset` canvas units away from where it
// was placed and eases there over `duration`, so a dialog never cuts in hard. Touches reach it all the while.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

class SlideIn : public eng::ComponentBase<SlideIn> {
public:
    eng::Vec2 offset{0, -160};
    float duration = 0.2f;

    bool sliding() const { return elapsed_ < duration; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Place(float t);

    eng::Vec2 rest_{};
    float elapsed_ = 0;
    bool hasRest_ = false;
};
