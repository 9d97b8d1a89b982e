// Mixes the engine's audio sources into one stereo stream: each source has one main voice (Play cuts off what
// it played before, Stop silences it) and any number of one-shots over it. Clips are the synthesised recipes.
// Gains glide (a few milliseconds for a full swing), so a cut, a stop, a fade step or a mute never clicks.
// Not thread-safe by itself: the device wrapper locks the audio thread out while the game thread calls in.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioListener.h"

namespace plat {

class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;          // the oldest one-shot gives way beyond this
    static constexpr float kGlideSeconds = 0.005f;  // time a gain takes to swing from 0 to 1

    explicit AudioMixer(int sampleRate);

    int sampleRate() const { return sampleRate_; }
    // Samples of a clip at the mixer's rate, found by the clip's name when a source plays it.
    void AddClip(const std::string& name, std::vector<float> samples);
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }

    // What the world's AudioListener tells. An event naming an unknown clip is ignored.
    void Handle(const eng::AudioEvent& event);
    // Adds `frames` stereo frames (interleaved left, right) to `out`, which the caller has cleared or filled.
    void Mix(float* out, int frames);
    void StopAll() { voices_.clear(); }

    // Voices still sounding, those fading out after a stop or cut included.
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    float masterVolume = 0.8f;

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        const void* source = nullptr;  // compared only, never followed: the source may be gone
        bool main = false;             // the source's own sound, not a one-shot over it
        bool loop = false;
        bool releasing = false;  // stopped or cut: fades to silence, then goes
        double position = 0;
        double step = 1;
        float volume = 1;  // where the gain is heading
        float gain = 1;    // where it is
    };
    void Release(const void* source);
    Voice* MainVoice(const void* source);

    int sampleRate_;
    float glideStep_;  // the most a gain moves per sample
    float listenerTarget_ = 1;
    float listenerGain_ = 1;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
    std::vector<Voice> voices_;
};

}  // namespace plat
