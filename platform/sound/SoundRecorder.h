// What the speakers would play, without speakers: synthesises the content's sounds into the real mixer, becomes
// the output of a world's audio listener, and mixes one game frame of sound after each frame into 16-bit
// stereo. It notes every sound started (name and frame) and measures the peak and RMS level of the recording.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/AudioMixer.h"

class ContentDatabase;
namespace eng {
class World;
}

namespace plat {

class SoundRecorder {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    struct Started {
        std::string name;
        long frame = 0;  // the game frame whose step started it, counted from 0
    };

    SoundRecorder(eng::World& world, const ContentDatabase& content);
    ~SoundRecorder();  // leaves the world's listener, if the world is still there
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // Mixes the sound of the frame just stepped, `seconds` long (samples are carried over, so 1/60 s frames
    // give exactly 800 each at 48 kHz).
    void RecordFrame(double seconds);

    const std::vector<Started>& started() const { return started_; }
    const std::vector<int16_t>& samples() const { return samples_; }  // interleaved left, right
    long frames() const { return frames_; }
    // Levels as shares of full scale (0..1); a sample at full scale (either sign) counts as clipped.
    float Peak() const;
    float Rms() const;
    long ClippedSamples() const;

private:
    void OnEvent(const eng::AudioEvent& event);

    eng::World& world_;
    uint64_t worldSerial_;
    AudioMixer mixer_{kSampleRate};
    std::vector<Started> started_;
    std::vector<int16_t> samples_;
    std::vector<float> scratch_;
    long frames_ = 0;
    double seconds_ = 0;
};

}  // namespace plat
