// The outline effect's settings, kept in a scene's post-processing profile: the colour and width of the line and
// how far apart in depth or in facing two neighbouring pixels must be before a line is drawn between them.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "engine/PostProcessProfile.h"

struct PostProcessOutline : eng::PostProcessEffectSettings {
    // Only objects on this layer are outlined: the tower puts the station in front of the camera there.
    static constexpr const char* kLayer = "Outline";

    eng::Color color = eng::Color::White();
    int32_t scale = 1;  // pixels between the samples compared; the line's width grows with it
    float depthThreshold = 1.5f;
    float normalThreshold = 0.4f;
    // Surfaces seen edge-on change depth quickly; past this much turn away from the view their depth threshold
    // grows, up to depthNormalThresholdScale times more, so they are not drawn solid with lines.
    float depthNormalThreshold = 0.5f;
    float depthNormalThresholdScale = 7;
};
