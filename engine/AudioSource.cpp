#include "engine/AudioSource.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace eng {

void AudioSource::Tell(AudioEvent::Kind kind, const AudioClip* sound, float vol) const {
    const AudioListener& listener = world().audio;
    if (!listener.output) return;
    AudioEvent e;
    e.kind = kind;
    e.source = this;
    e.clip = sound;
    e.volume = vol;
    e.pitch = pitch;
    e.loop = loop;
    listener.Tell(e);
}

void AudioSource::Play() {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        LogWarning("audio source on \"" + gameObject().name() + "\" is disabled; \"" + clip->name + "\" not played");
        return;
    }
    if (playing_) Tell(AudioEvent::Kind::Stop, clip, volume);
    playing_ = true;
    time_ = 0;
    ++playCount_;
    lastPlayed_ = clip;
    toldVolume_ = volume;
    toldPitch_ = pitch;
    Tell(AudioEvent::Kind::Play, clip, volume);
}

void AudioSource::PlayOneShot(const AudioClip* shot, float volumeScale) {
    if (!shot) return;
    if (!isActiveAndEnabled()) {
        LogWarning("audio source on \"" + gameObject().name() + "\" is disabled; \"" + shot->name + "\" not played");
        return;
    }
    ++oneShotCount_;
    lastPlayed_ = shot;
    Tell(AudioEvent::Kind::OneShot, shot, volume * volumeScale);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    time_ = 0;
    Tell(AudioEvent::Kind::Stop, clip, volume);
}

// Scene builders set the clip after adding the source, so the first automatic start waits for Start.
void AudioSource::Start() {
    hadStart_ = true;
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
    if (hadStart_ && playOnAwake) Play();
}

// A disabled source falls silent, as a hidden object's sounds do.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!playing_ || !clip) return;
    // Fades and pitch bends set the fields; the mixer hears the new values once per frame.
    if (volume != toldVolume_ || pitch != toldPitch_) {
        toldVolume_ = volume;
        toldPitch_ = pitch;
        Tell(AudioEvent::Kind::Change, clip, volume);
    }
    if (pitch <= 0) return;
    time_ += world().time.deltaTime * pitch;
    if (loop) {
        if (clip->length > 0) time_ = std::fmod(time_, clip->length);
        return;
    }
    if (time_ >= clip->length) {
        playing_ = false;
        time_ = 0;
    }
}

}  // namespace eng
