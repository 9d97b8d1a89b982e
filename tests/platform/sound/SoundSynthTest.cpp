#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/catalogue/content/ContentLimits.h"
#include "platform/sound/SoundSynth.h"

namespace {

constexpr int kRate = 8000;

SoundRecipe Tone(const std::string& wave, float f0, float f1, float duration) {
    SoundRecipe r;
    r.name = "tone";
    r.waveform = wave;
    r.frequency = f0;
    r.frequencyEnd = f1;
    r.duration = duration;
    r.volume = 0.5f;
    r.attack = 0.01f;
    r.decay = 0.05f;
    return r;
}

// Upward zero crossings in [from, to): the frequency in cycles over that stretch.
int Crossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

}  // namespace

TEST(SoundSynthTest, LengthComesFromTheNotesWhenThereAreAny) {
    SoundRecipe tune = Tone("triangle", 220, 220, 0);
    tune.notes = {220, 262, 330, 262};
    tune.noteLength = 0.25f;
    EXPECT_FLOAT_EQ(plat::SoundSynth::Length(tune), 1.0f);
    EXPECT_EQ(plat::SoundSynth::Render(tune, kRate).size(), static_cast<size_t>(kRate));
    EXPECT_FLOAT_EQ(plat::SoundSynth::Length(Tone("sine", 440, 440, 0.3f)), 0.3f);
    EXPECT_TRUE(plat::SoundSynth::Render(Tone("sine", 440, 440, 0), kRate).empty());
    EXPECT_TRUE(plat::SoundSynth::Render(Tone("sine", 440, 440, 1), 0).empty());
}

// A million seconds would be 8 billion samples; the content bound is what plays.
TEST(SoundSynthTest, ALengthBeyondTheContentBoundIsCutToIt) {
    SoundRecipe tune = Tone("sine", 440, 440, 0);
    tune.notes = {220, 330};
    tune.noteLength = 1e6f;
    for (const SoundRecipe& r : {Tone("sine", 440, 440, 1e6f), Tone("noise", 440, 440, HUGE_VALF), tune}) {
        EXPECT_FLOAT_EQ(plat::SoundSynth::Length(r), contentlimits::kMaxSoundSeconds);
        EXPECT_EQ(plat::SoundSynth::Render(r, kRate).size(),
                  static_cast<size_t>(contentlimits::kMaxSoundSeconds) * kRate);
    }
}

TEST(SoundSynthTest, PitchFollowsTheFrequencyAndItsSweep) {
    // A steady 400 Hz sine crosses zero 400 times a second; a sweep up crosses faster at its end than at its start.
    const std::vector<float> steady = plat::SoundSynth::Render(Tone("sine", 400, 400, 1), kRate);
    EXPECT_NEAR(Crossings(steady, 0, kRate), 400, 3);
    const std::vector<float> sweep = plat::SoundSynth::Render(Tone("sine", 200, 800, 1), kRate);
    const int early = Crossings(sweep, 0, kRate / 10), late = Crossings(sweep, kRate * 9 / 10, kRate);
    EXPECT_NEAR(early, 21, 3);
    EXPECT_NEAR(late, 75, 5);
    // Notes: the second half plays the second note.
    SoundRecipe tune = Tone("sine", 100, 100, 0);
    tune.notes = {200, 600};
    tune.noteLength = 0.5f;
    const std::vector<float> t = plat::SoundSynth::Render(tune, kRate);
    EXPECT_NEAR(Crossings(t, 400, kRate / 2 - 400), 80, 3);           // 0.4 s of 200 Hz
    EXPECT_NEAR(Crossings(t, kRate / 2 + 400, kRate - 400), 240, 4);  // 0.4 s of 600 Hz
}

TEST(SoundSynthTest, EnvelopeAndVolumeBoundEveryWaveform) {
    for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
        const std::vector<float> s = plat::SoundSynth::Render(Tone(wave, 300, 300, 0.5f), kRate);
        ASSERT_FALSE(s.empty()) << wave;
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 0.5f + 1e-4f) << wave;
        EXPECT_GT(peak, 0.25f) << wave;
        // Attack from silence, release to silence: no click at either end.
        EXPECT_LT(std::fabs(s.front()), 0.01f) << wave;
        EXPECT_LT(std::fabs(s.back()), 0.02f) << wave;
    }
}

TEST(SoundSynthTest, NoiseIsTheSameOnEveryRunButDiffersBetweenSounds) {
    SoundRecipe a = Tone("noise", 2000, 2000, 0.2f);
    SoundRecipe b = a;
    b.name = "other";
    EXPECT_EQ(plat::SoundSynth::Render(a, kRate), plat::SoundSynth::Render(a, kRate));
    EXPECT_NE(plat::SoundSynth::Render(a, kRate), plat::SoundSynth::Render(b, kRate));
}

