/*
 * Feeds hand-made audio events to the mixer and checks the mixed samples by arithmetic. Clips of
 * constant level make each expected value a plain sum of level times gain over the sounding
 * voices. The fixture's Send builds an event and hands it to the mixer, and Mix then pulls frames
 * and undoes the limiter so that those sums can be compared directly. Playback position and gains
 * carry over from one Mix call to the next, so the number of frames already mixed matters to the
 * later checks of a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sound/AudioMixer.h"

namespace {

using Kind = eng::AudioEvent::Kind;

// A clip of `n` samples of constant level: easy to follow through the mix.
std::vector<float> Level(float v, size_t n) { return std::vector<float>(n, v); }

// At 1000 samples a second a gain swings from 0 to 1 in 5 samples (0.2 per sample).
struct MixerFixture : testing::Test {
    // At this rate a 0.01 second clip is 10 samples and a one second clip is 1000, matching the
    // sample counts registered in SetUp. The clip "unknown" gets no samples there on purpose.
    plat::AudioMixer mixer{1000};
    eng::AudioClip low{"low", 0.01f}, high{"high", 0.01f}, tune{"tune", 1}, unknown{"unknown", 1};
    int sourceA = 0, sourceB = 0;  // addresses only: the mixer never follows them

    void SetUp() override {
        // Full master volume keeps the clip levels unscaled, so 0.1 in a clip counts as 0.1 in the
        // sums.
        mixer.masterVolume = 1;
        mixer.AddClip("low", Level(0.1f, 10));
        mixer.AddClip("high", Level(0.3f, 10));
        mixer.AddClip("tune", Level(0.5f, 1000));
    }
    void Send(Kind kind, const void* source, const eng::AudioClip* clip, float pitch = 1, bool loop = false,
              float volume = 1) {
        eng::AudioEvent e;
        e.kind = kind;
        e.source = static_cast<const eng::AudioSource*>(source);
        e.clip = clip;
        e.pitch = pitch;
        e.loop = loop;
        e.volume = volume;
        mixer.Handle(e);
    }
    // The left channel of `frames` mixed frames, undone from the limiter.
    std::vector<float> Mix(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
        mixer.Mix(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            EXPECT_EQ(out[static_cast<size_t>(2 * i)], out[static_cast<size_t>(2 * i + 1)]) << "both channels alike";
            // The limiter is a tanh curve: a sum of 0.6 comes out as about 0.537, and atanh turns
            // it back into 0.6. This works while the output stays below 1, where atanh is finite.
            left.push_back(std::atanh(out[static_cast<size_t>(2 * i)]));
        }
        return left;
    }
};

}  // namespace

TEST_F(MixerFixture, PlayReplacesTheSourcesSoundWhileOneShotsLayerOverIt) {
    Send(Kind::Play, &sourceA, &low);
    Send(Kind::Play, &sourceA, &high);  // cuts off "low", which fades out within 5 samples
    Send(Kind::OneShot, &sourceA, &low);
    Send(Kind::OneShot, &sourceA, &low);
    Send(Kind::Play, &sourceB, &low);  // another source plays on its own
    const std::vector<float> mixed = Mix(6);
    // New sounds start at full gain, while the replaced "low" has already taken one fade step to
    // 0.8. The sum is 0.3 + 3 x 0.1 + 0.08 = 0.68.
    EXPECT_NEAR(mixed[0], 0.3f + 0.1f + 0.1f + 0.1f + 0.1f * 0.8f, 1e-4f);
    EXPECT_NEAR(mixed[5], 0.3f + 0.1f + 0.1f + 0.1f, 1e-4f);
    EXPECT_EQ(mixer.voiceCount(), 4) << "the cut sound is gone once silent";
}

TEST_F(MixerFixture, StopFadesOnlyThatSourcesMainSoundAndNeverJumps) {
    Send(Kind::Play, &sourceA, &tune, 1, true);
    Send(Kind::OneShot, &sourceA, &low);
    Send(Kind::Play, &sourceB, &low);
    // One frame is mixed first so that the tune is sounding at full gain when the stop arrives.
    Mix(1);
    Send(Kind::Stop, &sourceA, &tune);
    const std::vector<float> mixed = Mix(8);
    for (size_t i = 1; i < mixed.size(); ++i)
        EXPECT_LE(std::fabs(mixed[i] - mixed[i - 1]), 0.5f * 0.2f + 1e-4f) << "sample " << i;
    // By now 1 + 8 = 9 samples have been mixed, one short of the 10 in "low". Both short sounds
    // are therefore still heard, and mixing much further would end them.
    EXPECT_NEAR(mixed[7], 0.2f, 1e-4f) << "the one-shot and the other source play on";
    EXPECT_EQ(mixer.voiceCount(), 2);
}

TEST_F(MixerFixture, ChangesGlideToTheSourcesNewVolumeAndTheListenerMutesEverything) {
    Send(Kind::Play, &sourceA, &tune, 1, true, 1);
    EXPECT_NEAR(Mix(1)[0], 0.5f, 1e-4f);
    Send(Kind::Change, &sourceA, &tune, 1, true, 0.2f);
    const std::vector<float> fading = Mix(5);
    // The gain falls from 1 through 0.8, 0.6 and 0.4 to 0.2, then holds there.
    EXPECT_NEAR(fading[0], 0.5f * 0.8f, 1e-4f);
    EXPECT_NEAR(fading[3], 0.5f * 0.2f, 1e-4f) << "there after 4 steps of 0.2";
    EXPECT_NEAR(fading[4], 0.5f * 0.2f, 1e-4f);

    eng::AudioEvent mute;
    // A volume event carries no source or clip because it applies to all voices.
    mute.kind = Kind::Volume;
    mute.volume = 0;
    mixer.Handle(mute);
    const std::vector<float> muted = Mix(6);
    EXPECT_GT(muted[0], 0.0f) << "a mute fades too";
    EXPECT_NEAR(muted[5], 0.0f, 1e-6f);
    EXPECT_EQ(mixer.voiceCount(), 1) << "muted sounds go on, unheard";
    mute.volume = 1;
    mixer.Handle(mute);
    // The source's own gain of 0.2 survived the mute, so the level returns to 0.5 x 0.2 = 0.1 and
    // not to 0.5.
    EXPECT_NEAR(Mix(6)[5], 0.1f, 1e-4f);
}

TEST_F(MixerFixture, ClipsEndLoopsGoOnAndPitchChangesTheSpeed) {
    Send(Kind::Play, &sourceA, &low);            // 10 samples
    Send(Kind::OneShot, &sourceB, &high, 2.0f);  // twice as fast: 5 samples
    const std::vector<float> first = Mix(12);
    EXPECT_NEAR(first[0], 0.4f, 1e-4f);
    // At sample 6 the doubled "high" has ended after 5 samples and "low" plays alone until sample
    // 10.
    EXPECT_NEAR(first[6], 0.1f, 1e-4f);
    EXPECT_NEAR(first[11], 0.0f, 1e-4f);
    EXPECT_EQ(mixer.voiceCount(), 0);

    Send(Kind::Play, &sourceA, &high, 1, true);
    // The clip is 10 samples long, so sample 34 falls in its fourth pass.
    const std::vector<float> looped = Mix(35);
    EXPECT_NEAR(looped[34], 0.3f, 1e-4f);
    EXPECT_EQ(mixer.voiceCount(), 1);
}

TEST_F(MixerFixture, UnknownClipsAndMissingClipsAreIgnoredAndVoicesAreCapped) {
    Send(Kind::Play, &sourceA, &unknown);
    Send(Kind::OneShot, &sourceA, nullptr);
    Send(Kind::Change, &sourceA, &unknown);  // nothing plays there to change
    EXPECT_EQ(mixer.voiceCount(), 0);
    Send(Kind::Play, &sourceB, &high, 1, true);
    for (int i = 0; i < plat::AudioMixer::kMaxVoices + 10; ++i) Send(Kind::OneShot, &sourceA, &low);
    EXPECT_EQ(mixer.voiceCount(), plat::AudioMixer::kMaxVoices);
    // The music survives the crowd: one-shots give way first.
    Send(Kind::Stop, &sourceB, &high);
    // Six frames are enough for the stopped loop to fade out but too few for the 10-sample
    // one-shots to end. The count can thus drop by exactly one only if the loop still had its
    // voice.
    Mix(6);
    EXPECT_EQ(mixer.voiceCount(), plat::AudioMixer::kMaxVoices - 1);
}

TEST_F(MixerFixture, ManyLoudVoicesBendTowardsFullScaleInsteadOfClipping) {
    for (int i = 0; i < 10; ++i) Send(Kind::OneShot, &sourceA, &high);
    // The raw output is read here, since the limited value is itself under test. Ten voices of 0.3
    // sum to 3, and tanh(3) is about 0.995.
    std::vector<float> out(2, 0.0f);
    mixer.Mix(out.data(), 1);
    EXPECT_LT(out[0], 1.0f);
    EXPECT_GT(out[0], 0.99f);
}
