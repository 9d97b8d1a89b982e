/*
 * Drives animators by stepping a world through short frames, then reads back the state name, clip,
 * time, triggers and parameters. A fixture builds one object with an animator and a receiver. The
 * receiver writes the events it is told into a list that the tests drain between steps, so the
 * order of steps and drains decides what an expectation sees. The last two tests run no world:
 * they parse controllers and override sets from JSON and check what is kept, what is dropped and
 * what is logged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

using eng::AnimationClip;
using eng::Animator;
using eng::AnimatorCondition;
using eng::AnimatorController;
using eng::AnimatorOverrideController;

// Frames of 1/8 s keep every time in these tests exact in binary.
constexpr float kFrame = 0.125f;

// Writes what it hears into a list owned by the test, so several receivers can share one list and
// their relative order shows. The list pointer must be set before the first event arrives, because
// it is used without a check.
class Receiver : public eng::ComponentBase<Receiver>, public eng::AnimationEventReceiver {
public:
    std::vector<std::string>* heard = nullptr;
    std::string tag;
    // Optional reaction, run after the event has been written down, so the list already holds the
    // event when the reaction changes the animator.
    std::function<void(const std::string&)> then;
    void OnAnimationEvent(const std::string& functionName) override {
        heard->push_back(tag + functionName);
        if (then) then(functionName);
    }
};

// Sets a trigger from its own Update, as an enemy's Behaviour does.
class TriggerPuller : public eng::ComponentBase<TriggerPuller> {
public:
    Animator* anim = nullptr;
    std::string trigger;
    void Update() override {
        // The name is cleared after use, so one assignment pulls the trigger in a single frame and
        // later frames leave the animator alone.
        if (!trigger.empty()) anim->SetTrigger(trigger);
        trigger.clear();
    }
};

// Builds a clip named apart from its state, as "idle" is from "Idle", so a test can tell whether
// it got a state name or a clip name.
AnimationClip Clip(std::string name, float length, bool loop, std::vector<eng::AnimationEvent> events = {}) {
    return AnimationClip{std::move(name), length, loop, std::move(events)};
}

// An enemy: idle loop, an attack with its blow half-way and a special at its very end, two hit reactions chosen
// by "hit_random", and a death that ends in a held pose.
std::shared_ptr<AnimatorController> EnemyController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "enemy";
    c->states = {
        {"Idle", Clip("idle", 0.5f, true, {{0, "Blink"}}), ""},
        {"Attack", Clip("attack", 1.0f, false, {{0.5f, "AnimDamage"}, {1.0f, "AnimSpecial"}}), ""},
        {"Hit0", Clip("hit0", 0.25f, false), ""},
        {"Hit1", Clip("hit1", 0.25f, false), ""},
        {"Die", Clip("die", 0.5f, false), "Dead"},
        {"Dead", Clip("dead", 1.0f, true), ""},
    };
    c->defaultState = "Idle";
    // The starting value 0 is below 0.5, so a plain "hit" leads to Hit0 unless a test changes the
    // parameter first.
    c->parameters = {{"hit_random", 0}};
    // A transition names a trigger, a target and conditions but no source state, so it can be
    // taken from whatever state is playing, including its own target. The two "hit" entries split
    // at 0.5 and both exclude exactly 0.5.
    c->transitions = {
        {"attack", "Attack", {}},
        {"hit", "Hit0", {{"hit_random", AnimatorCondition::Mode::Less, 0.5f}}},
        {"hit", "Hit1", {{"hit_random", AnimatorCondition::Mode::Greater, 0.5f}}},
        {"die", "Die", {}},
    };
    return c;
}

// Holds one animated object for the tests. The list is declared before the world and so is
// destroyed after it, which keeps the receiver's pointer to it valid for as long as the world
// exists.
class AnimatorTest : public ::testing::Test {
protected:
    std::vector<std::string> heard;
    eng::World world;
    eng::GameObject* body = nullptr;
    Animator* anim = nullptr;
    Receiver* receiver = nullptr;
    void SetUp() override {
        body = world.CreateObject("body");
        anim = &body->AddComponent<Animator>();
        anim->controller = EnemyController();
        receiver = &body->AddComponent<Receiver>();
        receiver->heard = &heard;
    }
    // Advances the world n times by 0.125 s, so Frames(4) is 0.5 s of play at speed 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        // Swapping empties the shared list, so a call returns just what was heard since the
        // previous call. Calling it and dropping the result discards earlier events.
        out.swap(heard);
        return out;
    }
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithTheControllersParameters) {
    // No frame has run yet: the state, clip and parameters can be read as soon as the controller
    // is assigned.
    EXPECT_EQ("Idle", anim->GetCurrentStateName(0));
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_EQ("", anim->GetCurrentStateName(1)) << "there is only layer 0";
    EXPECT_EQ(0.0f, anim->GetFloat("hit_random"));
    // A parameter that nobody defined reads as 0 rather than failing.
    EXPECT_EQ(0.0f, anim->GetFloat("never set"));
    anim->SetFloat("hit_random", 3);
    EXPECT_EQ(3.0f, anim->GetFloat("hit_random"));
    ASSERT_NE(nullptr, anim->GetCurrentClip());
    EXPECT_EQ("idle", anim->GetCurrentClip()->name);

    // An animator without a controller answers with an empty name and a null clip, so callers have
    // to check the clip before using it.
    Animator& bare = world.CreateObject("bare")->AddComponent<Animator>();
    EXPECT_EQ("", bare.GetCurrentStateName());
    EXPECT_EQ(nullptr, bare.GetCurrentClip());
    bare.SetTrigger("attack");
    Frames(1);  // nothing to play: no effect, no crash
}

TEST_F(AnimatorTest, ATriggerSetInAnUpdateActsInTheSameFrame) {
    // The animator was added before this component, yet the trigger still acts in the same frame.
    // That holds only if animators advance after the Updates have run, not in the order the
    // components were added.
    auto& puller = world.CreateObject("enemy logic")->AddComponent<TriggerPuller>();
    puller.anim = anim;
    Frames(1);
    // Drops the "Blink" that idle fired at its start.
    Heard();
    puller.trigger = "attack";
    Frames(1);
    EXPECT_EQ("Attack", anim->GetCurrentStateName());
    EXPECT_FALSE(anim->IsTriggerSet("attack")) << "the transition used the trigger up";
    // The whole frame is spent in the new state, so its time is already 0.125 and not 0.
    EXPECT_FLOAT_EQ(kFrame, anim->GetCurrentStateTime());
}

TEST_F(AnimatorTest, EventsFireOnceWhenTheirTimeIsPassedAndTheStateReturnsToDefault) {
    Frames(1);
    EXPECT_EQ(std::vector<std::string>{"Blink"}, Heard()) << "an event at time 0 fires as the state begins";
    anim->SetTrigger("attack");
    std::vector<std::vector<std::string>> perFrame;
    // Attack stands at (i + 1) * 0.125 after pass i, so i = 3 gives 0.5 and i = 7 gives 1.0. At
    // 1.0 the end event fires first, then Idle begins with no time left over and its event at time
    // 0 fires in the same frame. Pass 8 only moves Idle to 0.125, which is silent.
    for (int i = 0; i < 9; ++i) {
        Frames(1);
        perFrame.push_back(Heard());
    }
    // Attack runs 0.125 .. 1.0 over frames 0..7; the blow lands in the frame that reaches 0.5.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        if (i == 3)
            EXPECT_EQ(std::vector<std::string>{"AnimDamage"}, perFrame[i]);
        else if (i == 7)
            EXPECT_EQ((std::vector<std::string>{"AnimSpecial", "Blink"}), perFrame[i]);
        else
            EXPECT_TRUE(perFrame[i].empty());
    }
    EXPECT_EQ("Idle", anim->GetCurrentStateName()) << "a non-looping state goes back to the default at its end";
}

TEST_F(AnimatorTest, LoopingStatesRepeatTheirEventsAndLeftoverTimeCarriesOver) {
    Frames(1);
    Heard();
    // Idle stands at 0.125 here and 8 frames add 1.0 s, giving 1.125. That crosses the loop points
    // at 0.5 and 1.0, and the event at time 0 fires once at both.
    Frames(8);  // two more passes of the 0.5 s idle
    EXPECT_EQ((std::vector<std::string>{"Blink", "Blink"}), Heard());
    anim->SetTrigger("die");
    world.Step(0.75f);  // Die lasts 0.5: the rest of the frame is already spent in Dead
    EXPECT_EQ("Dead", anim->GetCurrentStateName()) << "a state's `next` is where it goes at its end";
    EXPECT_FLOAT_EQ(0.25f, anim->GetCurrentStateTime());
    // 2.5 s more takes the 1 s Dead clip round several times without leaving the state.
    Frames(20);
    EXPECT_EQ("Dead", anim->GetCurrentStateName()) << "a looping state holds";
}

TEST_F(AnimatorTest, TriggersWaitForATransitionAndFloatConditionsChooseIt) {
    anim->SetFloat("hit_random", 1);
    anim->SetTrigger("hit");
    Frames(1);
    EXPECT_EQ("Hit1", anim->GetCurrentStateName());
    // Hit1 lasts 0.25 s and has already used 0.125, so it ends in the first of these frames and
    // the second is spent in Idle.
    Frames(2);
    EXPECT_EQ("Idle", anim->GetCurrentStateName());

    anim->SetFloat("hit_random", 0.5f);  // neither "less than 0.5" nor "greater than 0.5"
    anim->SetTrigger("hit");
    Frames(2);
    EXPECT_EQ("Idle", anim->GetCurrentStateName());
    EXPECT_TRUE(anim->IsTriggerSet("hit")) << "a trigger no transition could use stays set";
    // The trigger is not set again: the one still waiting is taken as soon as the parameter meets
    // a condition.
    anim->SetFloat("hit_random", 0);
    Frames(1);
    EXPECT_EQ("Hit0", anim->GetCurrentStateName());

    anim->SetTrigger("attack");
    // Set and reset between two frames, the trigger leaves no trace, because transitions are
    // looked at when the animator advances and not when the trigger is set.
    anim->ResetTrigger("attack");
    // A trigger that no transition mentions is stored like the others and stays set, with no
    // effect on the state.
    anim->SetTrigger("no such trigger");
    Frames(4);
    EXPECT_EQ("Idle", anim->GetCurrentStateName());
    EXPECT_FALSE(anim->IsTriggerSet("attack"));
    EXPECT_TRUE(anim->IsTriggerSet("no such trigger"));
}

// Without the restart the second frame would bring Hit0 to 0.25, its end, and the animator would
// be back in Idle. A time of 0.125 shows that the state began again from 0.
TEST_F(AnimatorTest, ASecondTriggerOfTheSameStateRestartsIt) {
    anim->SetTrigger("hit");
    Frames(1);
    anim->SetTrigger("hit");
    Frames(1);
    EXPECT_EQ("Hit0", anim->GetCurrentStateName());
    EXPECT_FLOAT_EQ(kFrame, anim->GetCurrentStateTime());
}

TEST_F(AnimatorTest, SpeedZeroFreezesTimeEventsAndTriggers) {
    anim->SetTrigger("attack");
    Frames(2);
    Heard();
    anim->speed = 0;
    // The trigger is set while time stands still. It must neither act during the ten frozen frames
    // nor get lost.
    anim->SetTrigger("die");
    Frames(10);
    EXPECT_EQ("Attack", anim->GetCurrentStateName());
    EXPECT_FLOAT_EQ(0.25f, anim->GetCurrentStateTime());
    EXPECT_TRUE(Heard().empty());
    anim->speed = 1;
    Frames(1);
    EXPECT_EQ("Die", anim->GetCurrentStateName()) << "the waiting trigger acts once time runs again";
    anim->speed = 2;
    // Die stands at 0.125 after its first frame. At speed 2 a frame counts as 0.25, which gives
    // 0.375.
    Frames(1);
    EXPECT_FLOAT_EQ(0.375f, anim->GetCurrentStateTime());
}

// Shows that the override set is looked up by clip name while playing, so assigning it or taking
// it away changes the clip at once without restarting the state.
TEST_F(AnimatorTest, OverridesReplaceClipsButKeepStatesAndTime) {
    auto calm = std::make_shared<AnimatorOverrideController>();
    calm->name = "calm";
    // The replacement brings its own length and events: "Blink" belongs to the replaced clip and
    // must not be heard while this one plays.
    calm->clips["idle"] = Clip("idle_calm", 2.0f, true, {{1.5f, "Yawn"}});
    Frames(2);  // 0.25 into the 0.5 s idle
    Heard();
    anim->overrideController = calm;
    EXPECT_EQ("Idle", anim->GetCurrentStateName()) << "state names stay: the game asks for states, not clips";
    EXPECT_EQ("idle_calm", anim->GetCurrentClip()->name);
    EXPECT_FLOAT_EQ(0.25f, anim->GetCurrentStateTime());
    Frames(12);  // to 1.75: past the old loop end, at the new event
    EXPECT_EQ(std::vector<std::string>{"Yawn"}, Heard());
    anim->SetTrigger("attack");
    Frames(1);
    EXPECT_EQ("attack", anim->GetCurrentClip()->name) << "clips the set does not name are the controller's";
    anim->overrideController = nullptr;
    // Attack has used 0.125 of its 1.0 s, so it ends in the seventh frame and the eighth is spent
    // in Idle, now with the controller's own clip again.
    Frames(8);
    EXPECT_EQ("idle", anim->GetCurrentClip()->name);
}

// The receiver changes the clip set and sets a trigger while the animator is in the middle of
// delivering an event, so the animator must cope with its own inputs changing during that call.
TEST_F(AnimatorTest, AReceiverMaySwapTheClipSetWhileBeingTold) {
    // After each blow the enemy changes its idle animations, from inside the event.
    std::vector<std::shared_ptr<AnimatorOverrideController>> sets;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<AnimatorOverrideController>();
        s->clips["idle"] = Clip("idle" + std::to_string(i), 0.5f, true);
        sets.push_back(s);
    }
    int blows = 0;
    // Captures locals of this test by reference, so no frame that delivers events may run after
    // the test body ends.
    receiver->then = [&](const std::string& fn) {
        if (fn != "AnimDamage") return;
        // The old value of the counter picks the set, so blows 1, 2 and 3 install sets 0, 1 and 2.
        // That is why "idle2" is the clip at the end.
        anim->overrideController = sets[static_cast<size_t>(blows++ % 3)];
        anim->SetTrigger("hit");  // taken at the next update
    };
    for (int round = 0; round < 3; ++round) {
        anim->SetTrigger("attack");
        // Four frames bring Attack to 0.5, where the blow falls. The "hit" set inside the event is
        // taken one frame later, so it cuts off the attack before "AnimSpecial" at 1.0.
        Frames(4);
        EXPECT_EQ(round + 1, blows);
        Frames(1);
        EXPECT_EQ("Hit0", anim->GetCurrentStateName());
        // Hit0 has 0.125 s left, so these frames bring the animator back to Idle before the next
        // round.
        Frames(4);
    }
    EXPECT_EQ("idle2", anim->GetCurrentClip()->name);
}

// Events go to receivers on the animator's own object, in the order they were added. A receiver on
// a child object hears nothing from its parent's animator.
TEST_F(AnimatorTest, EveryReceiverOnTheObjectHearsEventsOthersDoNot) {
    auto& second = body->AddComponent<Receiver>();
    second.heard = &heard;
    second.tag = "2:";
    eng::GameObject* child = world.CreateObject("child", body);
    auto& elsewhere = child->AddComponent<Receiver>();
    elsewhere.heard = &heard;
    elsewhere.tag = "child:";
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"Blink", "2:Blink"}), Heard());

    std::vector<std::string> lines;
    // The sink writes to a local list, so the old sink is put back before the test leaves this
    // scope.
    auto old = eng::SetLogSink([&](eng::LogLevel, const std::string& m) { lines.push_back(m); });
    Animator& mute = child->AddComponent<Animator>();
    world.Destroy(&elsewhere);  // a receiver on its way out no longer counts
    mute.controller = EnemyController();
    // Nine frames are 1.125 s, so the child's idle reaches its event at 0, 0.5 and 1.0. The parent
    // still has receivers and adds no line.
    Frames(9);  // the child's idle blinks three times with nobody listening
    eng::SetLogSink(old);
    EXPECT_EQ(1u, lines.size()) << "one line for an animator without receivers, not one per event";
}

TEST_F(AnimatorTest, CopiesStartFreshAndANewControllerRestarts) {
    anim->SetTrigger("attack");
    anim->SetFloat("hit_random", 7);
    Frames(2);
    // The original is in the middle of Attack with a changed parameter. The copy shares the
    // controller pointer but takes over neither the state nor the parameter value.
    eng::GameObject* copyObj = world.Instantiate(*body);
    Animator* copy = copyObj->GetComponent<Animator>();
    EXPECT_EQ("Idle", copy->GetCurrentStateName());
    EXPECT_EQ(0.0f, copy->GetFloat("hit_random"));
    EXPECT_EQ(anim->controller, copy->controller);

    auto other = std::make_shared<AnimatorController>();
    other->states = {{"Rest", Clip("rest", 1, true), ""}, {"Wave", Clip("wave", 1, false), ""}};
    // Names the second state, so the test can tell a lookup by name from simply taking the first
    // entry.
    other->defaultState = "Wave";
    other->parameters = {{"mood", 2}};
    anim->controller = other;
    // No frame runs between the assignment and these reads: a new controller takes effect at once
    // and the old parameter values go with the old controller.
    EXPECT_EQ("Wave", anim->GetCurrentStateName());
    EXPECT_EQ(2.0f, anim->GetFloat("mood"));
    EXPECT_EQ(0.0f, anim->GetFloat("hit_random"));
    // Play switches without waiting for a frame, and an unknown name leaves the current state as
    // it was.
    anim->Play("Rest");
    EXPECT_EQ("Rest", anim->GetCurrentStateName());
    anim->Play("Nowhere");
    EXPECT_EQ("Rest", anim->GetCurrentStateName());
}

// Clips of no or almost no length use up little or no frame time, so advancing needs a limit on
// state changes and loops besides the time left.
TEST_F(AnimatorTest, DegenerateClipsNeitherHangNorSkipTheirEvents) {
    auto c = std::make_shared<AnimatorController>();
    c->states = {
        {"A", Clip("a", 0, false, {{0, "InA"}}), "B"},
        {"B", Clip("b", 0, false, {{0, "InB"}}), "A"},  // a zero-length ring
        {"Tiny", Clip("tiny", 1e-6f, true, {{0, "Tick"}}), ""},
        {"Pose", Clip("pose", 0, true, {{0, "Posed"}}), ""},
    };
    c->transitions = {{"tiny", "Tiny", {}}, {"pose", "Pose", {}}};
    anim->controller = c;
    world.Step(kFrame);
    auto ring = Heard();
    // The ring must play at least one event and still stop within one frame, although passing
    // through A and B uses up no time.
    EXPECT_FALSE(ring.empty());
    EXPECT_LE(ring.size(), 20u);
    anim->SetTrigger("tiny");
    // Played out in full, 1000 s of a 1e-6 s loop would be about a billion passes and as many
    // events.
    world.Step(1000.0f);
    EXPECT_EQ("Tiny", anim->GetCurrentStateName());
    EXPECT_LE(Heard().size(), 70u) << "a clip far shorter than a frame plays a bounded number of loops";
    anim->SetTrigger("pose");
    Frames(3);
    EXPECT_EQ(std::vector<std::string>{"Posed"}, Heard()) << "a still pose plays its event once";
}

// The content mixes good entries with bad ones. A bad entry costs itself or falls back to a
// default, and the rest of the controller still loads.
TEST(AnimatorController, ReadsContentAndLeavesOutBadEntriesWithAWarning) {
    auto json = eng::JsonParse(R"({
        "name": "slime",
        "defaultState": "Idle",
        "parameters": {"hit_random": 0, "bad": "x"},
        "states": [
            {"name": "Idle", "clip": {"name": "slime_idle", "length": 1, "loop": true}},
            {"name": "Attack", "clip": {"name": "slime_attack", "length": 0.8,
                "events": [{"time": 0.6, "function": "AnimSpecial"}, {"time": 0.4, "function": "AnimDamage"},
                           {"time": 2, "function": "TooLate"}, {"time": 0.1}]}},
            {"name": "Idle", "clip": {"length": 3}},
            {"clip": {"length": 1}},
            {"name": "Die", "clip": {"length": -1}, "next": "Gone"}
        ],
        "transitions": [
            {"trigger": "attack", "state": "Attack"},
            {"trigger": "hit", "state": "Attack", "conditions": [{"parameter": "hit_random", "mode": "greater", "threshold": 1}]},
            {"trigger": "fly", "state": "Sky"},
            {"trigger": "odd", "state": "Idle", "conditions": [{"parameter": "p", "mode": "around"}]},
            {"state": "Idle"}
        ]
    })");
    ASSERT_TRUE(json);
    std::vector<std::string> lines;
    auto old = eng::SetLogSink([&](eng::LogLevel, const std::string& m) { lines.push_back(m); });
    AnimatorController c = AnimatorController::FromJson(*json, "content/enemies/slime.json");
    // A root that is an array instead of an object gives an empty controller, whose default state
    // index is -1.
    auto odd = AnimatorController::FromJson(eng::Json::array(), "x");
    eng::SetLogSink(old);

    EXPECT_EQ("slime", c.name);
    // Idle, Attack and Die remain. The second Idle and the state without a name are left out.
    ASSERT_EQ(3u, c.states.size());
    EXPECT_EQ("Idle", c.states[0].name);
    EXPECT_TRUE(c.states[0].clip.loop);
    EXPECT_FLOAT_EQ(1.0f, c.states[0].clip.length) << "the first of two states of one name wins";
    const auto& events = c.states[1].clip.events;
    // Of four events two remain: the one at 2 s lies beyond the 0.8 s clip and the one at 0.1 s
    // has no function.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("AnimDamage", events[0].functionName) << "events are kept in time order";
    EXPECT_EQ("AnimSpecial", events[1].functionName);
    EXPECT_FLOAT_EQ(1.0f, c.states[2].clip.length) << "a negative length falls back to the default";
    EXPECT_EQ("", c.states[2].next) << "a `next` that does not exist returns to the default state";
    EXPECT_EQ(0, c.DefaultStateIndex());
    // Left out are the transition to the unknown state "Sky", the one with the mode "around" and
    // the one without a trigger.
    ASSERT_EQ(2u, c.transitions.size());
    EXPECT_EQ("attack", c.transitions[0].trigger);
    ASSERT_EQ(1u, c.transitions[1].conditions.size());
    EXPECT_EQ(AnimatorCondition::Mode::Greater, c.transitions[1].conditions[0].mode);
    EXPECT_FLOAT_EQ(1.0f, c.transitions[1].conditions[0].threshold);
    EXPECT_EQ(1u, c.parameters.size());
    // Stops the test here if there are too few lines, since pop_back on an empty vector is
    // undefined.
    ASSERT_GE(lines.size(), 10u);
    lines.pop_back();  // the last line is about "x"
    for (const std::string& line : lines) EXPECT_NE(std::string::npos, line.find("slime.json")) << line;

    EXPECT_TRUE(odd.states.empty());
    EXPECT_EQ(-1, odd.DefaultStateIndex());
}

TEST(AnimatorOverrideController, ReadsReplacementClipsByOriginalName) {
    auto json = eng::JsonParse(R"({"name": "terra_b", "clips": {
        "terra_idle": {"name": "terra_idle_b", "length": 1.5, "loop": true},
        "broken": 4}})");
    ASSERT_TRUE(json);
    // The entry "broken" is a number and not a clip, so it is dropped. The empty sink keeps log
    // output from this out of the test run.
    auto old = eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    AnimatorOverrideController o = AnimatorOverrideController::FromJson(*json, "terra_b");
    eng::SetLogSink(old);
    EXPECT_EQ("terra_b", o.name);
    ASSERT_EQ(1u, o.clips.size());
    AnimationClip idle = Clip("terra_idle", 1, true);
    AnimationClip attack = Clip("terra_attack", 1, false);
    EXPECT_EQ("terra_idle_b", o.Resolve(idle).name);
    EXPECT_FLOAT_EQ(1.5f, o.Resolve(idle).length);
    // Comparing addresses shows that a clip without a replacement comes back as the very object
    // passed in, not as a copy, so the argument has to outlive the result.
    EXPECT_EQ(&attack, &o.Resolve(attack));
}

}  // namespace
