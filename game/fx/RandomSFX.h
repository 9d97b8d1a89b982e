// Plays one clip picked at random from a list on its source: when its object is enabled (if asked to) and
// whenever Play is called. An empty list plays nothing.
#pragma once

#include <vector>

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class RandomSFX : public eng::ComponentBase<RandomSFX> {
public:
    bool playOnEnable = true;
    std::vector<const eng::AudioClip*> SFX;
    eng::Ref<eng::AudioSource> AudioPlayer;

    void Play();
    void OnEnable() override;
};
