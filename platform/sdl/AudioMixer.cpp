/*
 * Keeps a list of sounding voices and sums them into an interleaved stereo buffer. Handle turns
 * play events into voices, and Mix moves each through its clip, drops the finished ones and limits
 * the sum. New voices go to the back, so the list stays in starting order.
 */
#include "platform/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioClip.h"

namespace plat {

void AudioMixer::AddClip(const std::string& name, std::vector<float> samples) {
    // Voices share ownership of their samples, so replacing a clip leaves those already playing on
    // the old data.
    clips_[name] = std::make_shared<const std::vector<float>>(std::move(samples));
}

void AudioMixer::StopMain(const void* source) {
    std::erase_if(voices_, [source](const Voice& v) { return v.main && v.source == source; });
}

void AudioMixer::Handle(const eng::AudioEvent& event) {
    if (event.kind == eng::AudioEvent::Kind::Stop) {
        StopMain(event.source);
        return;
    }
    if (!event.clip) return;
    auto it = clips_.find(event.clip->name);
    if (it == clips_.end() || it->second->empty()) return;
    Voice v;
    v.samples = it->second;
    v.source = event.source;
    v.main = event.kind == eng::AudioEvent::Kind::Play;
    v.loop = v.main && event.loop;
    // Clip samples advanced per output frame: pitch 2 plays twice as fast and an octave higher.
    v.step = std::max(0.0f, event.pitch);
    v.volume = std::max(0.0f, event.volume);
    // Done before the limit check, so a restarting source frees its own slot first.
    if (v.main) StopMain(event.source);
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        // The first match is the oldest one-shot; if only main voices are left, the oldest of
        // those goes.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return !x.main; });
        if (oldest == voices_.end()) oldest = voices_.begin();
        voices_.erase(oldest);
    }
    voices_.push_back(std::move(v));
}

void AudioMixer::Mix(float* out, int frames) {
    for (Voice& v : voices_) {
        const std::vector<float>& s = *v.samples;
        const double size = static_cast<double>(s.size());
        for (int f = 0; f < frames; ++f) {
            if (v.position >= size) {
                if (!v.loop) break;
                // Keeps the overshoot so the loop stays in time: 100.5 in a clip of 100 samples
                // continues at 0.5.
                v.position = std::fmod(v.position, size);
            }
            const size_t i = static_cast<size_t>(v.position);
            const double frac = v.position - static_cast<double>(i);
            // The sample after the last one is the first again for a loop, silence otherwise.
            const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float value = static_cast<float>(s[i] + (next - s[i]) * frac) * v.volume;
            out[2 * f] += value;
            out[2 * f + 1] += value;
            v.position += v.step;
        }
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->size()); });
    // A soft limiter: many voices at once bend towards full scale instead of clipping harshly.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i] * masterVolume);
}

}  // namespace plat
