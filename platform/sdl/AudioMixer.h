// Mixes the engine's audio sources into one stereo stream: each source has one main voice (Play cuts off what
// it played before, Stop silences it) and any number of one-shots over it. Clips are the synthesised recipes.
// Not thread-safe by itself: the device wrapper locks the audio thread out while the game thread calls in.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioSource.h"

namespace plat {

class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;  // the oldest one-shot gives way beyond this

    explicit AudioMixer(int sampleRate) : sampleRate_(sampleRate) {}

    int sampleRate() const { return sampleRate_; }
    // Samples of a clip at the mixer's rate, found by the clip's name when a source plays it.
    void AddClip(const std::string& name, std::vector<float> samples);
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }

    // What AudioSource::listener receives. An event naming an unknown clip is ignored.
    void Handle(const eng::AudioEvent& event);
    // Adds `frames` stereo frames (interleaved left, right) to `out`, which the caller has cleared or filled.
    void Mix(float* out, int frames);
    void StopAll() { voices_.clear(); }

    int voiceCount() const { return static_cast<int>(voices_.size()); }
    float masterVolume = 0.8f;

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        const void* source = nullptr;  // compared only, never followed: the source may be gone
        bool main = false;
        bool loop = false;
        double position = 0;
        double step = 1;
        float volume = 1;
    };
    void StopMain(const void* source);

    int sampleRate_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
    std::vector<Voice> voices_;
};

}  // namespace plat
