/*
 * Runs scripted touches through the headless platform and checks what the world's own components
 * see of them. Most tests parse a JSON script, hand it to the platform and run frames, while a
 * recorder component stores the touch list at each update. One list is stored per step, so an
 * index into the record is also a frame number. A script acts only on frames not yet run, so it is
 * normally set before the first one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// Copies the frame's touches as the game would see them.
class TouchTap : public eng::ComponentBase<TouchTap> {
public:
    // Has to be set before the first step, because Update follows it unchecked.
    std::vector<std::vector<eng::Touch>>* frames = nullptr;
    void Update() override {
        std::vector<eng::Touch> now;
        for (int i = 0; i < world().input.touchCount(); ++i) now.push_back(world().input.GetTouch(i));
        // An empty list is stored too; leaving it out would shift every later index off its frame
        // number.
        frames->push_back(now);
    }
};

class HeadlessPlatformTest : public ::testing::Test {
protected:
    eng::World world;
    // Half a second per frame on a 100 x 200 screen. The world is declared first, so it is built
    // before the platform and outlives it.
    plat::HeadlessPlatform platform{world, 0.5f, 100, 200};
    std::vector<std::vector<eng::Touch>> frames;
    void SetUp() override { world.CreateObject("tap")->AddComponent<TouchTap>().frames = &frames; }
    void Script(const std::string& text) {
        std::string error;
        auto s = plat::TouchScript::Parse(text, &error);
        // Leaves before the empty result could be dereferenced below.
        ASSERT_TRUE(s) << error;
        platform.SetScript(*s);
    }
};

TEST_F(HeadlessPlatformTest, AHeldFingerStaysDownAndStillBetweenEntries) {
    Script(R"([
        {"frame": 0, "phase": "began", "x": 10, "y": 50},
        {"frame": 3, "phase": "moved", "x": 30, "y": 40},
        {"frame": 4, "phase": "ended", "x": 30, "y": 40}
    ])");
    platform.RunFrames(6);
    ASSERT_EQ(6u, frames.size());
    struct Want {
        eng::TouchPhase phase;
        eng::Vec2 position, delta;
    };
    // With a height of 200, script y 50 becomes 200 - 50 = 150 and y 40 becomes 160, so moving up
    // gives a positive delta of 10. Frames 1 and 2 have no entry and repeat the last position.
    const Want want[] = {
        {eng::TouchPhase::Began, {10, 150}, {0, 0}},  // top-left script origin, bottom-left engine origin
        {eng::TouchPhase::Stationary, {10, 150}, {0, 0}}, {eng::TouchPhase::Stationary, {10, 150}, {0, 0}},
        {eng::TouchPhase::Moved, {30, 160}, {20, 10}},    {eng::TouchPhase::Ended, {30, 160}, {0, 0}},
    };
    for (size_t f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(1u, frames[f].size());
        EXPECT_EQ(want[f].phase, frames[f][0].phase);
        EXPECT_EQ(want[f].position, frames[f][0].position);
        EXPECT_EQ(want[f].delta, frames[f][0].deltaPosition);
        EXPECT_FLOAT_EQ(0.5f, frames[f][0].deltaTime);
    }
    EXPECT_TRUE(frames[5].empty()) << "a lifted finger is gone";
    EXPECT_EQ(6, platform.frame());
    EXPECT_DOUBLE_EQ(3.0, platform.simulatedSeconds());
    // Six frames of 0.5 s simulate 3.0 s, but the world's clock reads one step less: 5 x 0.5 =
    // 2.5.
    EXPECT_DOUBLE_EQ(2.5, world.time.realtimeSinceStartup) << "real time follows the simulated clock";
}

TEST_F(HeadlessPlatformTest, TouchesAreListedInTheOrderTheFingersWentDown) {
    Script(R"([
        {"frame": 0, "phase": "began", "x": 1, "y": 1, "finger": 4},
        {"frame": 1, "phase": "began", "x": 2, "y": 2, "finger": 0},
        {"frame": 2, "phase": "moved", "x": 3, "y": 3, "finger": 0},
        {"frame": 3, "phase": "ended", "x": 1, "y": 1, "finger": 4}
    ])");
    platform.RunFrames(5);
    ASSERT_EQ(2u, frames[2].size());
    EXPECT_EQ(4, frames[2][0].fingerId) << "the first finger down stays first even when only the other moves";
    EXPECT_EQ(eng::TouchPhase::Stationary, frames[2][0].phase);
    EXPECT_EQ(eng::TouchPhase::Moved, frames[2][1].phase);
    // Finger 4 lifted in frame 3, so in frame 4 finger 0 moves up to index 0.
    ASSERT_EQ(1u, frames[4].size());
    EXPECT_EQ(0, frames[4][0].fingerId);
}

TEST_F(HeadlessPlatformTest, CommandsGoToTheirHandlerAndQueuedTouchesJoinTheNextFrame) {
    Script(R"([
        {"frame": 1, "button": "Brew"},
        {"frame": 1, "phase": "began", "x": 5, "y": 5, "ui": true}
    ])");
    std::vector<std::string> commands;
    platform.onCommand = [&](const plat::ScriptEntry& e) { commands.push_back(e.kind + ":" + e.argument); };
    platform.RunFrame();
    EXPECT_TRUE(commands.empty());
    platform.RunFrame();
    EXPECT_EQ(std::vector<std::string>{"button:Brew"}, commands);
    ASSERT_EQ(1u, frames[1].size()) << "a command is not a touch";
    EXPECT_TRUE(world.input.IsPointerOverUI(0));

    // No finger is set, as in the scripted touch, so both must share the default for this to lift
    // the same one.
    plat::ScriptEntry lift;
    lift.phase = eng::TouchPhase::Ended;
    lift.x = 5;
    lift.y = 5;
    platform.QueueTouch(lift);
    platform.RunFrame();
    ASSERT_EQ(1u, frames[2].size());
    EXPECT_EQ(eng::TouchPhase::Ended, frames[2][0].phase);
    platform.RunFrame();
    EXPECT_TRUE(frames[3].empty());
}

TEST(HeadlessPlatform, TheWorldKeepsASoundClockAfterThePlatformIsGone) {
    eng::World world;
    {
        plat::HeadlessPlatform platform(world, 0.25f);
        // Four steps of 0.25 s make the 1.0 expected after the fifth step, again one step behind.
        platform.RunFrames(4);
    }
    world.Step(0.25f);  // a tool that steps the world itself afterwards
    EXPECT_DOUBLE_EQ(1.0, world.time.realtimeSinceStartup);
}

TEST_F(HeadlessPlatformTest, AScriptSetLateSkipsEntriesAlreadyPast) {
    // Frames 0 to 2 are used up, so the entry for frame 1 is dropped and the one for frame 3 is
    // next.
    platform.RunFrames(3);
    Script(R"([
        {"frame": 1, "phase": "began", "x": 5, "y": 5},
        {"frame": 3, "phase": "began", "x": 7, "y": 7, "finger": 1}
    ])");
    platform.RunFrame();
    ASSERT_EQ(1u, frames[3].size());
    EXPECT_EQ(1, frames[3][0].fingerId);
}

}  // namespace
