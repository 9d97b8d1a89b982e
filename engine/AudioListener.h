// The world's ear: every audio source of a world reports its starts, stops and changes here, and the frontend's
// mixer hears them through `output`. One per world, so two worlds in one program never hear each other.
#pragma once

#include <functional>

#include "engine/AudioClip.h"

namespace eng {

class AudioSource;

struct AudioEvent {
    // Change: a playing source's volume or pitch moved. Volume: the listener's own volume (no source, no clip).
    enum class Kind { Play, OneShot, Stop, Change, Volume };
    Kind kind = Kind::Play;
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;
    float volume = 1;  // for OneShot: the source volume times the shot's scale
    float pitch = 1;
    bool loop = false;
};

class AudioListener {
public:
    // The mixer, when something listens; set and cleared by the frontend that owns it.
    std::function<void(const AudioEvent&)> output;

    void Tell(const AudioEvent& event) const {
        if (output) output(event);
    }
    // The whole game's loudness, 0 (silent) to 1; the sounds go on being started, only unheard.
    void SetVolume(float volume);
    float volume() const { return volume_; }

private:
    float volume_ = 1;
};

}  // namespace eng
