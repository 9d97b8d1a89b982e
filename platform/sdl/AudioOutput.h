// The sound device: synthesises every sound recipe of the content at start, opens SDL's audio output and
// becomes the output of the world's audio listener, so every AudioSource play, one-shot, change and stop
// reaches the mixer. Without a sound device the game runs silent (one log line).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound/AudioMixer.h"

class ContentDatabase;
namespace eng {
class World;
}

namespace plat {

class AudioOutput {
public:
    static constexpr int kSampleRate = 48000;  // as `runes listen` records it

    AudioOutput(eng::World& world, const ContentDatabase& content);
    ~AudioOutput();  // silences the device and leaves the world's listener (if the world is still there)
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool open() const { return device_ != 0; }
    int clipCount() const { return clips_; }

private:
    static void Callback(void* self, unsigned char* stream, int bytes);
    void OnEvent(const eng::AudioEvent& event);

    eng::World& world_;
    uint64_t worldSerial_;
    AudioMixer mixer_{kSampleRate};
    unsigned device_ = 0;
    int clips_ = 0;
    bool ownsSubsystem_ = false;
};

}  // namespace plat
