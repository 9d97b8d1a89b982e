/*
 * Checks audio sources through the events they send to the world's audio output and through their
 * own play state and counters. The fixture collects those events in a list, so a test can see both
 * what was announced and in which order. Play, Stop and one-shots send their events at the call
 * itself, while the end of a clip is found by stepping the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

using Kind = eng::AudioEvent::Kind;

// The output callback writes to the event list, which is declared before the world so that it is
// destroyed after it.
class AudioSourceTest : public ::testing::Test {
protected:
    std::vector<eng::AudioEvent> events;
    eng::World world;
    eng::AudioSource* src = nullptr;
    const eng::AudioClip hit{"hit", 0.5f};
    const eng::AudioClip music{"music", 2.0f};
    void SetUp() override {
        world.audio.output = [this](const eng::AudioEvent& e) { events.push_back(e); };
        src = &world.CreateObject("speaker")->AddComponent<eng::AudioSource>();
    }
    void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthOverThePitch) {
    src->clip = &hit;
    src->pitch = 2;
    src->volume = 0.5f;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(Kind::Play, events[0].kind);
    EXPECT_EQ(&hit, events[0].clip);
    EXPECT_EQ(src, events[0].source);
    EXPECT_FLOAT_EQ(0.5f, events[0].volume);
    EXPECT_FLOAT_EQ(2.0f, events[0].pitch);
    Frames(1);
    EXPECT_TRUE(src->isPlaying());
    // Time counts seconds of the clip and not of the world: 0.125 s at pitch 2 is 0.25.
    EXPECT_FLOAT_EQ(0.25f, src->time());
    Frames(1);  // 0.5 s of clip in 0.25 s at double speed
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(1, src->playCount());
    EXPECT_EQ(&hit, src->lastPlayed());
}

TEST_F(AudioSourceTest, PlayingAgainCutsOffAndStopEndsALoop) {
    src->clip = &music;
    src->loop = true;
    src->Play();
    Frames(20);  // 2.5 s: a loop goes on
    EXPECT_TRUE(src->isPlaying());
    // 2.5 s into a 2 s loop wraps round to 0.5.
    EXPECT_FLOAT_EQ(0.5f, src->time());
    src->clip = &hit;
    src->Play();
    // The first Play, then Stop and Play from the restart. The loop's wrap in between sent no
    // event.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(Kind::Stop, events[1].kind) << "the old sound is cut off first";
    EXPECT_EQ(Kind::Play, events[2].kind);
    EXPECT_EQ(0.0f, src->time());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(Kind::Stop, events.back().kind);
    src->Stop();
    EXPECT_EQ(4u, events.size()) << "stopping a silent source tells nobody";
    EXPECT_EQ(2, src->playCount());
}

TEST_F(AudioSourceTest, OneShotsLeaveTheClipAndStateAlone) {
    src->clip = &music;
    src->volume = 0.8f;
    src->Play();
    src->PlayOneShot(&hit, 0.5f);
    EXPECT_EQ(&music, src->clip);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(1, src->oneShotCount());
    EXPECT_EQ(&hit, src->lastPlayed());
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(Kind::OneShot, events[1].kind);
    // The scale passed to the call multiplies the source's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(0.4f, events[1].volume);
    // A null clip is ignored and does not count as a one-shot.
    src->PlayOneShot(nullptr);
    EXPECT_EQ(1, src->oneShotCount());
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrFromADisabledSource) {
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    src->clip = &hit;
    std::vector<std::string> lines;
    // Installed after the Play without a clip, so the three lines counted below belong to the
    // refused calls: two on the inactive object and one on the disabled source.
    auto old = eng::SetLogSink([&](eng::LogLevel, const std::string& m) { lines.push_back(m); });
    src->gameObject().SetActive(false);
    src->Play();
    src->PlayOneShot(&hit);
    src->gameObject().SetActive(true);
    src->SetEnabled(false);
    src->Play();
    eng::SetLogSink(old);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(0, src->playCount() + src->oneShotCount());
    EXPECT_EQ(3u, lines.size());
    EXPECT_TRUE(events.empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsBeforeTheFirstFrameAndAgainWhenReEnabled) {
    auto& bgm = world.CreateObject("bgm")->AddComponent<eng::AudioSource>();
    bgm.playOnAwake = true;
    bgm.clip = &music;  // set after the source was added, as scene builders do
    bgm.loop = true;
    EXPECT_FALSE(bgm.isPlaying());
    // The start waits for the first step, which is what lets the clip be assigned after the
    // component was added.
    Frames(1);
    EXPECT_TRUE(bgm.isPlaying());
    // From here on no frame runs: hiding stops the source and showing it starts it again within
    // the calls themselves, which makes the play count 2.
    bgm.gameObject().SetActive(false);
    EXPECT_FALSE(bgm.isPlaying()) << "a hidden source falls silent";
    bgm.gameObject().SetActive(true);
    EXPECT_TRUE(bgm.isPlaying());
    EXPECT_EQ(2, bgm.playCount());
    EXPECT_FALSE(src->isPlaying()) << "sources do not start by themselves unless told";
}

}  // namespace
