/*
 * Steps a small world frame by frame and checks what a recorder takes from its audio: the sounds
 * that start, the frame they start in and the 16-bit stereo samples. Run plays the source before
 * it steps the world and records after the step, so a sound played in frame n is expected from
 * sample n * kPerFrame on. The world's audio output is set while a recorder lives and unset once
 * it is gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sound/SoundRecorder.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr size_t kPerFrame = 800 * 2;  // stereo samples of one 1/60 s frame at 48 kHz

class SoundRecorderTest : public ::testing::Test {
protected:
    const ContentDatabase& content = ContentDatabase::Game();
    eng::World world;
    eng::AudioSource* source = nullptr;

    void SetUp() override {
        source = &world.CreateObject("Speaker")->AddComponent<eng::AudioSource>();
        source->clip = content.Sound("sfx_spell_success");
        ASSERT_NE(source->clip, nullptr);
    }
    // Steps `frames` frames, playing the source in frame `playAt`, recording each.
    void Run(plat::SoundRecorder& recorder, int frames, int playAt) {
        for (int i = 0; i < frames; ++i) {
            if (i == playAt) source->Play();
            world.Step(static_cast<float>(kFrame));
            recorder.RecordFrame(kFrame);
        }
    }
    static int Loudest(const std::vector<int16_t>& s, size_t from, size_t to) {
        int peak = 0;
        // Samples past the end are skipped and an empty range gives 0, so a check for silence
        // proves something only after the size has been asserted.
        for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        return peak;
    }
};

TEST_F(SoundRecorderTest, ASoundIsNotedInItsFrameAndHeardFromThatFramesSamplesOn) {
    plat::SoundRecorder recorder(world, content);
    Run(recorder, 30, 3);
    ASSERT_EQ(recorder.started().size(), 1u);
    EXPECT_EQ(recorder.started()[0].name, "sfx_spell_success");
    EXPECT_EQ(recorder.started()[0].frame, 3);
    EXPECT_EQ(recorder.frames(), 30);
    const std::vector<int16_t>& s = recorder.samples();
    ASSERT_EQ(s.size(), 30 * kPerFrame);
    EXPECT_EQ(Loudest(s, 0, 3 * kPerFrame), 0) << "silence before the sound";
    EXPECT_GT(Loudest(s, 3 * kPerFrame, 4 * kPerFrame), 1000);
    // Played in frame 3, at 0.05 s, the sound ends near 0.3 s, which is frame 18; frame 25 starts
    // at about 0.42 s.
    EXPECT_EQ(Loudest(s, 25 * kPerFrame, s.size()), 0) << "the quarter-second sound is over";
    EXPECT_FLOAT_EQ(recorder.Peak(), static_cast<float>(Loudest(s, 0, s.size())) / 32767.0f);
    EXPECT_GT(recorder.Rms(), 0.0f);
    EXPECT_LT(recorder.Rms(), recorder.Peak());
    EXPECT_EQ(recorder.ClippedSamples(), 0);
}

TEST_F(SoundRecorderTest, AMutedWorldStillStartsItsSoundsButRecordsSilence) {
    world.audio.SetVolume(0);
    plat::SoundRecorder recorder(world, content);
    Run(recorder, 20, 1);
    EXPECT_EQ(recorder.started().size(), 1u);
    EXPECT_EQ(recorder.Peak(), 0.0f);
}

TEST_F(SoundRecorderTest, FramesOfAnyLengthAddUpToTheRightNumberOfSamples) {
    plat::SoundRecorder recorder(world, content);
    for (int i = 0; i < 7; ++i) recorder.RecordFrame(1.0 / 144.0);  // 333.33 samples each
    // 7 * 333.33 is 2333.33, so 2333 samples per channel are due. Cutting each frame to 333 would
    // give 2331: the fraction has to be carried from frame to frame.
    EXPECT_EQ(recorder.samples().size(), 2u * 2333);
}

TEST_F(SoundRecorderTest, TheWorldIsLeftAsTheRecorderGoes) {
    {
        plat::SoundRecorder recorder(world, content);
        EXPECT_TRUE(world.audio.output);
    }
    EXPECT_FALSE(world.audio.output);
    source->Play();  // nobody listens: nothing to crash into
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
