/*
 * Turns events into a list of voices and sums that list into the output buffer. A stopped or
 * replaced main voice stays in the list, marked as releasing with a target of zero, until Mix has
 * glided its gain down and erases it. Clip samples are shared between the clip table and the
 * voices, so a sounding voice keeps its own samples alive.
 */
#include "platform/sound/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

float StepTowards(float from, float to, float step) { return from + std::clamp(to - from, -step, step); }

}  // namespace

// At 48000 samples a second the glide lasts 0.005 * 48000 = 240 samples, so a gain moves by at
// most 1/240 per sample. The max keeps the divisor at 1 or more, so a zero rate cannot divide by
// zero.
AudioMixer::AudioMixer(int sampleRate)
    : sampleRate_(sampleRate), glideStep_(1.0f / std::max(1.0f, kGlideSeconds * static_cast<float>(sampleRate))) {}

void AudioMixer::AddClip(const std::string& name, std::vector<float> samples) {
    clips_[name] = std::make_shared<const std::vector<float>>(std::move(samples));
}

void AudioMixer::Release(const void* source) {
    for (Voice& v : voices_)
        if (v.main && v.source == source && !v.releasing) {
            v.releasing = true;
            v.volume = 0;
        }
}

AudioMixer::Voice* AudioMixer::MainVoice(const void* source) {
    for (Voice& v : voices_)
        if (v.main && v.source == source && !v.releasing) return &v;
    return nullptr;
}

void AudioMixer::Handle(const eng::AudioEvent& event) {
    using Kind = eng::AudioEvent::Kind;
    switch (event.kind) {
        case Kind::Stop:
            Release(event.source);
            return;
        case Kind::Volume:
            listenerTarget_ = std::clamp(event.volume, 0.0f, 1.0f);
            return;
        case Kind::Change:
            if (Voice* v = MainVoice(event.source)) {
                v->volume = std::max(0.0f, event.volume);
                v->step = std::max(0.0f, event.pitch);
            }
            return;
        case Kind::Play:
        case Kind::OneShot:
            break;
    }
    if (!event.clip) return;
    auto it = clips_.find(event.clip->name);
    if (it == clips_.end() || it->second->empty()) return;
    Voice v;
    v.samples = it->second;
    v.source = event.source;
    v.main = event.kind == Kind::Play;
    v.loop = v.main && event.loop;
    v.step = std::max(0.0f, event.pitch);
    v.volume = v.gain = std::max(0.0f, event.volume);  // recipes shape their own attack
    // Must come before the new voice joins the list, or that one would be released too. Being
    // ahead of the limit check, it also makes the replaced voice a candidate to give way.
    if (v.main) Release(event.source);
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        // Fading voices go first, then the oldest one-shot; the music is the last to give way.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return x.releasing; });
        if (oldest == voices_.end())
            oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return !x.main; });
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
                // A step above 1 can overshoot the end; keeping the remainder holds the loop in
                // time. With 100 samples, position 101.5 becomes 1.5.
                v.position = std::fmod(v.position, size);
            }
            if (v.releasing && v.gain <= 0) break;
            v.gain = StepTowards(v.gain, v.volume, glideStep_);
            const size_t i = static_cast<size_t>(v.position);
            const double frac = v.position - static_cast<double>(i);
            // The sample after the last one is the first again for a loop, silence otherwise.
            const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float value = static_cast<float>(s[i] + (next - s[i]) * frac) * v.gain;
            out[2 * f] += value;
            out[2 * f + 1] += value;
            v.position += v.step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return (v.releasing && v.gain <= 0) || (!v.loop && v.position >= static_cast<double>(v.samples->size()));
    });
    // A soft limiter: many voices at once bend towards full scale instead of clipping harshly.
    for (int f = 0; f < frames; ++f) {
        // Glides once per frame outside the voice loop, so a volume change advances even while
        // nothing plays. A sum of 2.0 at master 0.8 and listener gain 1 gives tanh(1.6), about
        // 0.92.
        listenerGain_ = StepTowards(listenerGain_, listenerTarget_, glideStep_);
        const float gain = masterVolume * listenerGain_;
        out[2 * f] = std::tanh(out[2 * f] * gain);
        out[2 * f + 1] = std::tanh(out[2 * f + 1] * gain);
    }
}

}  // namespace plat
