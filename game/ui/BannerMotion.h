// Draws what the stage banner's animator states mean: on "Intro" it drops in from above and brightens, on "Shown"
// it rests with a slow shimmer, on "Outro" it rises and fades; hidden, it is clear. It moves and colours only the
// banner's own plate and captions, about where the banner was placed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class BannerMotion : public eng::ComponentBase<BannerMotion> {
public:
    float drop = 140;        // canvas units above its place it starts from
    float rise = 90;         // canvas units it leaves by
    float introTime = 0.3f;  // the animator's own state lengths
    float outroTime = 0.3f;

    // The banner's look for `state` at `seconds` into it: how far above its place, how large, how opaque.
    struct Pose {
        float offset = 0;
        float scale = 1;
        float alpha = 1;
    };
    Pose PoseAt(const std::string& state, float seconds) const;

    void Start() override;
    void Update() override;

private:
    void Gather();

    bool gathered_ = false;
    eng::Vec2 rest_{};
    std::vector<std::pair<eng::Ref<eng::Image>, float>> images_;
    std::vector<std::pair<eng::Ref<eng::Text>, float>> texts_;
};
