// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sdl/AudioMixer.h"

namespace {

// A clip of `n` samples of constant level: easy to follow through the mix.
std::vector<float> Level(float v, size_t n) { return std::vector<float>(n, v); }

struct MixerFixture : testing::Test {
    plat::AudioMixer mixer{1000};
    eng::AudioClip low{"low", 0.01f}, high{"high", 0.01f}, unknown{"unknown", 1};
    int sourceA = 0, sourceB = 0;  // addresses only: the mixer never follows them

    void SetUp() override {
        mixer.masterVolume = 1;
        mixer.AddClip("low", Level(0.1f, 10));
        mixer.AddClip("high", Level(0.3f, 10));
    }
    void Send(eng::AudioEvent::Kind kind, const void* source, const eng::AudioClip* clip, float pitch = 1,
              bool loop = false) {
        eng::AudioEvent e;
        e.kind = kind;
        e.source = static_cast<const eng::AudioSource*>(source);
        e.clip = clip;
        e.pitch = pitch;
        e.loop = loop;
        mixer.Handle(e);
    }
    // The left channel of `frames` mixed frames, undone from the limiter.
    std::vector<float> Mix(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
        mixer.Mix(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) left.push_back(std::atanh(out[static_cast<size_t>(2 * i)]));
        return left;
    }
};

}  // namespace

TEST_F(MixerFixture, PlayReplacesTheSourcesSoundWhileOneShotsLayerOverIt) {
    Send(eng::AudioEvent::Kind::Play, &sourceA, &low);
    Send(eng::AudioEvent::Kind::Play, &sourceA, &high);  // cuts off "low"
    Send(eng::AudioEvent::Kind::OneShot, &sourceA, &low);
    Send(eng::AudioEvent::Kind::OneShot, &sourceA, &low);
    Send(eng::AudioEvent::Kind::Play, &sourceB, &low);  // another source plays on its own
    EXPECT_EQ(mixer.voiceCount(), 4);
    EXPECT_NEAR(Mix(1)[0], 0.3f + 0.1f + 0.1f + 0.1f, 1e-4f);
}

TEST_F(MixerFixture, StopSilencesOnlyThatSourcesMainSound) {
    Send(eng::AudioEvent::Kind::Play, &sourceA, &high);
    Send(eng::AudioEvent::Kind::OneShot, &sourceA, &low);
    Send(eng::AudioEvent::Kind::Play, &sourceB, &low);
    Send(eng::AudioEvent::Kind::Stop, &sourceA, &high);
    EXPECT_NEAR(Mix(1)[0], 0.2f, 1e-4f);
}

TEST_F(MixerFixture, ClipsEndLoopsGoOnAndPitchChangesTheSpeed) {
    Send(eng::AudioEvent::Kind::Play, &sourceA, &low);            // 10 samples
    Send(eng::AudioEvent::Kind::OneShot, &sourceB, &high, 2.0f);  // twice as fast: 5 samples
    const std::vector<float> first = Mix(12);
    EXPECT_NEAR(first[0], 0.4f, 1e-4f);
    EXPECT_NEAR(first[6], 0.1f, 1e-4f);
    EXPECT_NEAR(first[11], 0.0f, 1e-4f);
    EXPECT_EQ(mixer.voiceCount(), 0);

    Send(eng::AudioEvent::Kind::Play, &sourceA, &high, 1, true);
    const std::vector<float> looped = Mix(35);
    EXPECT_NEAR(looped[34], 0.3f, 1e-4f);
    EXPECT_EQ(mixer.voiceCount(), 1);
}

TEST_F(MixerFixture, UnknownClipsAndMissingClipsAreIgnoredAndVoicesAreCapped) {
    Send(eng::AudioEvent::Kind::Play, &sourceA, &unknown);
    Send(eng::AudioEvent::Kind::OneShot, &sourceA, nullptr);
    EXPECT_EQ(mixer.voiceCount(), 0);
    Send(eng::AudioEvent::Kind::Play, &sourceB, &high, 1, true);
    for (int i = 0; i < plat::AudioMixer::kMaxVoices + 10; ++i) Send(eng::AudioEvent::Kind::OneShot, &sourceA, &low);
    EXPECT_EQ(mixer.voiceCount(), plat::AudioMixer::kMaxVoices);
    // The music survives the crowd: one-shots give way first.
    Send(eng::AudioEvent::Kind::Stop, &sourceB, &high);
    EXPECT_EQ(mixer.voiceCount(), plat::AudioMixer::kMaxVoices - 1);
}

TEST_F(MixerFixture, ManyLoudVoicesBendTowardsFullScaleInsteadOfClipping) {
    for (int i = 0; i < 10; ++i) Send(eng::AudioEvent::Kind::OneShot, &sourceA, &high);
    std::vector<float> out(2, 0.0f);
    mixer.Mix(out.data(), 1);
    EXPECT_LT(out[0], 1.0f);
    EXPECT_GT(out[0], 0.99f);
}

#endif  // RUNES_HAVE_SDL
