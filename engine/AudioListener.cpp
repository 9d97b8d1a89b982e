/*
 * Clamps the loudness before comparing, so 1.5 when already at 1 sends the mixer nothing.
 */
#include "engine/AudioListener.h"

#include <algorithm>

namespace eng {

void AudioListener::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    AudioEvent e;
    e.kind = AudioEvent::Kind::Volume;
    e.volume = volume;
    Tell(e);
}

}  // namespace eng
