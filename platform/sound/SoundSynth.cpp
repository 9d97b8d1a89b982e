#include "platform/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "game/catalogue/content/ContentLimits.h"

namespace plat {

namespace {

constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

Wave WaveNamed(const std::string& name) {
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    return Wave::Sine;
}

// A small generator of our own so that noise is the same on every machine and every run.
struct NoiseSource {
    uint32_t state;
    explicit NoiseSource(const std::string& seed) : state(2166136261u) {
        for (char c : seed) state = (state ^ static_cast<uint8_t>(c)) * 16777619u;
        if (state == 0) state = 1;
    }
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Linear rise over `attack`, hold, linear fall over the last `release` seconds.
float Envelope(double t, double length, double attack, double release) {
    attack = std::clamp(attack, 0.0, length * 0.5);
    release = std::clamp(release, 0.0, length - attack);
    if (attack > 0 && t < attack) return static_cast<float>(t / attack);
    if (release > 0 && t > length - release) return static_cast<float>(std::max(0.0, (length - t) / release));
    return 1.0f;
}

// The correction that rounds off a jump of the waveform over the sample it falls in (a polynomial band-limited
// step): without it a square or saw wave folds its upper harmonics back down as a harsh, off-key buzz.
double StepCorrection(double phase, double step) {
    if (step <= 0) return 0;
    step = std::min(step, 0.5);  // above half the sample rate the two rounded corners would overlap
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1;
    }
    if (phase > 1 - step) {
        const double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Voice {
    Wave wave;
    double phase = 0;
    float held = 0;
    NoiseSource noise;

    float Sample(double frequency, int sampleRate) {
        const double step = frequency / sampleRate;
        const double before = phase;
        phase += step;
        phase -= std::floor(phase);
        switch (wave) {
            case Wave::Sine:
                return static_cast<float>(std::sin(kTwoPi * phase));
            case Wave::Square: {
                // Squares sound twice as loud as sines; 0.7 evens them out.
                const double half = phase + 0.5 - std::floor(phase + 0.5);
                const double v = (phase < 0.5 ? 1.0 : -1.0) + StepCorrection(phase, step) - StepCorrection(half, step);
                return static_cast<float>(v * 0.7);
            }
            case Wave::Triangle:
                return static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0);
            case Wave::Saw:
                return static_cast<float>((2.0 * phase - 1.0 - StepCorrection(phase, step)) * 0.7);
            case Wave::Noise:
                // Pitched noise: a new random level twice per cycle, so the frequency still colours it.
                if (step >= 0.5 || phase < before || (before < 0.5 && phase >= 0.5)) held = noise.Next();
                return held;
        }
        return 0;
    }
};

double Glide(double from, double to, double share) {
    if (from > 0 && to > 0) return from * std::pow(to / from, share);
    return from + (to - from) * share;
}

float UnboundLength(const SoundRecipe& recipe) {
    const float length =
        recipe.notes.empty() ? recipe.duration : recipe.noteLength * static_cast<float>(recipe.notes.size());
    return length > 0 ? length : 0;  // NaN too
}

}  // namespace

float SoundSynth::Length(const SoundRecipe& recipe) {
    // Every second is sampleRate samples held in memory: the content bound keeps a typo from filling it.
    return std::min(UnboundLength(recipe), contentlimits::kMaxSoundSeconds);
}

std::vector<float> SoundSynth::Render(const SoundRecipe& recipe, int sampleRate) {
    std::vector<float> out;
    const double length = Length(recipe);
    if (length <= 0 || sampleRate <= 0) return out;
    if (UnboundLength(recipe) > contentlimits::kMaxSoundSeconds)
        eng::LogWarning("sound \"" + recipe.name + "\" lasts more than " +
                        std::to_string(static_cast<int>(contentlimits::kMaxSoundSeconds)) +
                        " seconds; it is cut there");
    const size_t count = static_cast<size_t>(std::ceil(length * sampleRate));
    out.resize(count);
    Voice voice{WaveNamed(recipe.waveform), 0, 0, NoiseSource(recipe.name)};
    const float volume = std::clamp(recipe.volume, 0.0f, 1.0f);
    const bool sequence = !recipe.notes.empty();
    const double noteLength = sequence ? std::max(1e-4, static_cast<double>(recipe.noteLength)) : length;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        size_t note = sequence ? std::min(recipe.notes.size() - 1, static_cast<size_t>(t / noteLength)) : 0;
        const double local = sequence ? t - static_cast<double>(note) * noteLength : t;
        double f = sequence ? recipe.notes[note] : Glide(recipe.frequency, recipe.frequencyEnd, local / length);
        if (recipe.vibrato > 0) f *= 1.0 + 0.03 * std::sin(kTwoPi * recipe.vibrato * t);
        // Each note releases within its own length, so the decay never eats a short note whole.
        const double release = std::min<double>(recipe.decay, noteLength * 0.5);
        const float env = Envelope(local, noteLength, recipe.attack, release);
        out[i] = voice.Sample(std::max(0.0, f), sampleRate) * env * volume;
    }
    return out;
}

}  // namespace plat
