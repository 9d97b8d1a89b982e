/*
 * Steps a sequence of sounds frame by frame and checks which source is playing and how far the
 * sequence has got. Enabling the holder starts a task that compares its live time with the delay
 * of the next entry; once past it, the task stops the source before and starts the next. The
 * holder is therefore kept inactive until the lists are filled. The task ends after the last entry
 * or at a missing source.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/fx/AudioSequence.h"
#include "tests/support/LiveTasks.h"

namespace {

TEST(AudioSequenceTest, EachSourceStartsOnceTheTaskHasRunPastItsDelayAndStopsTheOneBefore) {
    eng::World world;
    // Long enough to outlast the frames stepped here, so a source that falls silent was stopped by
    // the sequence.
    eng::AudioClip clip{"note", 100};
    eng::GameObject* holder = world.CreateObject("Sequence");
    holder->SetActive(false);
    auto& sequence = holder->AddComponent<AudioSequence>();
    std::vector<eng::AudioSource*> sources;
    for (int i = 0; i < 3; ++i) {
        auto& s = world.CreateObject("Source")->AddComponent<eng::AudioSource>();
        s.clip = &clip;
        sources.push_back(&s);
        sequence.Sources.push_back(&s);
    }
    sequence.SourceDelays = {0, 1, 2.5f};
    holder->SetActive(true);  // enabling starts the sequence

    // 0.25 s frames: the task's live time is 0 on its first call, 0.25 on its second, ...
    const float dt = 0.25f;
    struct Frame {
        int step;  // frames stepped so far
        int progress;
        bool playing[3];
    };
    // Delays count from the start of the sequence, not from the entry before: the third sound
    // comes at 2.75, just past 2.5, and not 2.5 after the second. Quarter seconds are exact in
    // floating point, so the frames that land right on a delay test the strict comparison
    // reliably.
    const Frame expected[] = {
        {1, 0, {false, false, false}},  // live time 0 is not above the first delay
        {2, 1, {true, false, false}},   // 0.25 > 0
        {5, 1, {true, false, false}},   // 1.0 is not above 1
        {6, 2, {false, true, false}},   // 1.25 > 1: the first stops, the second starts
        {11, 2, {false, true, false}},  // 2.5 is not above 2.5
        {12, 3, {false, false, true}},  // 2.75 > 2.5
    };
    int stepped = 0;
    for (const Frame& f : expected) {
        while (stepped < f.step) {
            world.Step(dt);
            ++stepped;
        }
        EXPECT_EQ(sequence.SequenceProgress, f.progress) << "after frame " << f.step;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sources[static_cast<size_t>(i)]->isPlaying(), f.playing[i]) << f.step;
    }
    world.Step(dt);
    world.Step(dt);
    EXPECT_EQ(testsupport::LiveTasksNamed(world, "default"), 0) << "the sequence's task ends after the last entry";
    EXPECT_TRUE(sources[2]->isPlaying()) << "the last sound plays on";

    // Enabling again replays from the start with a new task.
    holder->SetActive(false);
    holder->SetActive(true);
    // Progress goes back to 0 on enabling, before the new task has run. The first source then
    // needs two frames again, as live time 0 does not pass a delay of 0.
    EXPECT_EQ(sequence.SequenceProgress, 0);
    world.Step(dt);
    world.Step(dt);
    EXPECT_EQ(sources[0]->playCount(), 2);
}

TEST(AudioSequenceTest, AMissingSourceEndsTheSequence) {
    eng::World world;
    eng::AudioClip clip{"note", 100};
    eng::GameObject* holder = world.CreateObject("Sequence");
    holder->SetActive(false);
    auto& sequence = holder->AddComponent<AudioSequence>();
    auto& first = world.CreateObject("Source")->AddComponent<eng::AudioSource>();
    first.clip = &clip;
    // One delay more than there are sources. Ten frames of 0.1 go well past 0.2, so progress
    // staying at 1 shows that the task gave up at the empty entry instead of skipping it.
    sequence.Sources = {&first, nullptr};
    sequence.SourceDelays = {0, 0.1f, 0.2f};
    holder->SetActive(true);
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_EQ(sequence.SequenceProgress, 1);
    EXPECT_FALSE(first.isPlaying()) << "the step that found no source still stopped the one before";
    EXPECT_EQ(testsupport::LiveTasksNamed(world, "default"), 0);
}

}  // namespace
