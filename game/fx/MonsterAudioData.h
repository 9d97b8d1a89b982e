// An enemy's sounds: clip lists for light hits, heavy hits, death and attacks, played at one pitch.
// An empty list means that moment is silent; clips point into the content's sound store.
#pragma once

#include <vector>

#include "engine/AudioClip.h"

struct MonsterAudioData {
    float pitch = 1;
    std::vector<const eng::AudioClip*> hitclips;       // Arcane hits
    std::vector<const eng::AudioClip*> heavyhitclips;  // hits of every other element
    std::vector<const eng::AudioClip*> deathclips;
    std::vector<const eng::AudioClip*> attackClips;
};
