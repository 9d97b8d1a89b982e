// A caption that swells and settles back whenever its number changes, so a new count catches the eye.
// It scales its own object about the pivot and leaves the rest of the layout alone.
#pragma once

#include "engine/Component.h"

class NumberPop : public eng::ComponentBase<NumberPop> {
public:
    float peakScale = 1.4f;
    float duration = 0.25f;

    // Starts the swell again from its peak.
    void Pop();
    bool popping() const { return elapsed_ < duration; }

    void Update() override;
    void OnDisable() override;

private:
    void Apply(float t);

    float elapsed_ = 1e9f;
};
