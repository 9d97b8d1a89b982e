// The sound device: synthesises every sound recipe of the content at start, opens SDL's audio output and
// becomes the engine's audio listener, so every AudioSource play, one-shot and stop reaches the mixer.
// Without a sound device the game runs silent (one log line).
#pragma once

#include <memory>

#include "platform/sdl/AudioMixer.h"

class ContentDatabase;

namespace plat {

class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;

    explicit AudioOutput(const ContentDatabase& content);
    ~AudioOutput();  // silences the device and uninstalls the listener
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool open() const { return device_ != 0; }
    int clipCount() const { return clips_; }

private:
    static void Callback(void* self, unsigned char* stream, int bytes);
    void OnEvent(const eng::AudioEvent& event);

    AudioMixer mixer_{kSampleRate};
    unsigned device_ = 0;
    int clips_ = 0;
    bool ownsSubsystem_ = false;
};

}  // namespace plat
