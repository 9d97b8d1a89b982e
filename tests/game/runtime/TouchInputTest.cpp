#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/dungeon/DungeonManager.h"
#include "game/runtime/InterfaceTouchFilter.h"
#include "game/runtime/TouchInput.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using eng::TouchPhase;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 1/32 s is exact in binary: a held touch has 0.125 s after four frames and 0.15625 s after five, so the
// default 0.15 s drag time falls between frames with no rounding to argue about.
constexpr float kTouchFrame = 1.0f / 32.0f;
// The width also scales the flick threshold, and the height turns a script's y into the game's y:
// 400 becomes 1920 - 400 = 1520.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Heard {
    std::string what;  // "tag.kind"
    TouchPhase phase;
    eng::Vec2 position;
    int finger;
    long long frame;  // platform frame index
};

// Listeners write to a log they do not own, so its entries show the order of delivery across
// listeners. The log has to outlive the frames in which they hear anything.
class Listener : public eng::ComponentBase<Listener> {
public:
    Listener(std::vector<Heard>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void Tap(eng::Touch t) { Hear("tap", t); }
    void Drag(eng::Touch t) { Hear("drag", t); }
    void BeginDrag(eng::Touch t) { Hear("begin", t); }
    void EndDrag(eng::Touch t) { Hear("end", t); }
    std::function<void()> onHear;  // runs inside the handler, after the entry is written

private:
    void Hear(const char* kind, const eng::Touch& t) {
        // frameCount has already been raised for the running frame when a handler is called, so
        // one is taken off to match script frames: a lift scripted at frame 4 is logged as 4.
        log_->push_back({tag_ + "." + kind, t.phase, t.position, t.fingerId, world().time.frameCount - 1});
        if (onHear) onHear();
    }
    std::vector<Heard>* log_;
    std::string tag_;
};

// Builds a new message on each call. Removal still works with it, because messages are equal when
// object and method are the same.
TouchMessage TapOf(Listener& l) { return TouchMessage::Bind<&Listener::Tap>(&l); }

std::vector<std::string> Kinds(const std::vector<Heard>& log) {
    std::vector<std::string> out;
    for (const Heard& h : log) out.push_back(h.what);
    return out;
}

// A pressed finger stays down in frames without an entry and reads Stationary there, so a hold
// needs just a Began and an Ended entry.
plat::ScriptEntry Finger(long frame, TouchPhase phase, float x, float y, int finger = 0, bool overUI = false) {
    plat::ScriptEntry e;
    e.frame = frame;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.finger = finger;
    e.overUI = overUI;
    return e;
}

// Scripts are written top-left; the game sees bottom-left.
eng::Vec2 Seen(float x, float y) { return {x, static_cast<float>(kHeight) - y}; }

// A world with the dispatcher and one listener subscribed to all four messages.
struct Rig {
    explicit Rig(float dt = kTouchFrame) : platform(world, dt, kWidth, kHeight) {
        input = &world.CreateObject("TouchInput")->AddComponent<TouchInput>();
        listener = &Listen("a");
    }
    // The run controller, whose presence makes the scene the dungeon.
    void EnterDungeon() { world.CreateObject("DungeonManager")->AddComponent<DungeonManager>().TestCombat = true; }

    Listener& Listen(const std::string& tag) {
        Listener& l = world.CreateObject("listener " + tag)->AddComponent<Listener>(&heard, tag);
        input->AddTapMessage(TapOf(l));
        input->AddDragMessage(TouchMessage::Bind<&Listener::Drag>(&l));
        input->AddBeginDragMessage(TouchMessage::Bind<&Listener::BeginDrag>(&l));
        input->AddEndDragMessage(TouchMessage::Bind<&Listener::EndDrag>(&l));
        return l;
    }
    // Replaces the script but not the platform's frame count, so a second call on the same Rig
    // must use frames after those already run.
    void Play(const std::vector<plat::ScriptEntry>& entries, long frames) {
        plat::TouchScript script;
        for (const auto& e : entries) script.Add(e);
        platform.SetScript(script);
        platform.RunFrames(frames);
    }

    // Declared before platform because members are initialised in this order and the platform is
    // built from the world.
    eng::World world;
    plat::HeadlessPlatform platform;
    TouchInput* input = nullptr;
    Listener* listener = nullptr;
    std::vector<Heard> heard;
};

TEST(TouchInputTest, AShortHoldIsATapAndALongHoldBecomesADragWhenItsTimeReachesDragTime) {
    struct Case {
        const char* what;
        long liftFrame;
        std::vector<std::string> kinds;
    };
    // Lifting at frame 4 leaves four held frames, 4/32 = 0.125 s, and the fifth already carries
    // the end, so it is a tap. Lifting at frame 8 gives a begin and a drag in frame 4, a drag in
    // each of frames 5 to 7, then a drag and the end in frame 8: seven messages.
    const Case cases[] = {
        {"held 0.125 s", 4, {"a.tap"}},
        {"held 0.25 s", 8, {"a.begin", "a.drag", "a.drag", "a.drag", "a.drag", "a.drag", "a.end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.Play({Finger(0, TouchPhase::Began, 300, 400), Finger(c.liftFrame, TouchPhase::Ended, 300, 400)},
                 c.liftFrame + 3);
        ASSERT_THAT(Kinds(rig.heard), ::testing::ElementsAreArray(c.kinds));
        const Heard& last = rig.heard.back();
        EXPECT_EQ(TouchPhase::Ended, last.phase);
        EXPECT_EQ(Seen(300, 400), last.position);
        EXPECT_EQ(c.liftFrame, last.frame);
        if (rig.heard.size() > 1) {
            // Frame 4 is the fifth frame of the touch, the first with 0.15 s or more.
            EXPECT_EQ(4, rig.heard[0].frame);
            EXPECT_EQ(TouchPhase::Began, rig.heard[0].phase);
            EXPECT_EQ(TouchPhase::Began, rig.heard[1].phase) << "the drag's first frame reads Began";
            EXPECT_EQ(TouchPhase::Stationary, rig.heard[2].phase);
            EXPECT_EQ(TouchPhase::Ended, rig.heard[5].phase) << "the last drag call carries the end phase";
        }
        EXPECT_EQ(c.kinds.size() == 1 ? 1 : 0, rig.input->tapsDispatched);
        EXPECT_EQ(c.kinds.size() == 1 ? 0 : 1, rig.input->dragsStarted);
        EXPECT_FALSE(rig.input->touchActive);
    }
}

TEST(TouchInputTest, AFlickPromotesAtOnceAndLiftingNextFrameIsStillATap) {
    // The step is squared pixels per pixel of screen width against 0.1: 10 px gives 100/1080, 11 px 121/1080.
    struct Case {
        float move;
        std::vector<std::string> kinds;
    };
    // 100/1080 is about 0.093 and stays below the limit; 121/1080 is about 0.112 and passes it.
    // The finger is held for two frames, 0.0625 s, so hold time decides neither case.
    for (const Case& c : {Case{10, {"a.tap"}}, Case{11, {"a.begin", "a.drag", "a.tap"}}}) {
        SCOPED_TRACE(c.move);
        Rig rig;
        // Running two frames stops just short of the lift in frame 2, so the state after the flick
        // can be checked first.
        rig.Play({Finger(0, TouchPhase::Began, 500, 500), Finger(1, TouchPhase::Moved, 500 + c.move, 500),
                  Finger(2, TouchPhase::Ended, 500 + c.move, 500)},
                 2);
        if (c.kinds.size() > 1) {
            // A flick brings the timer straight to dragTime. The lift that follows is still a tap,
            // so a receiver of the begin message cannot count on an end message.
            EXPECT_FLOAT_EQ(rig.input->dragTime, rig.input->dragTimer);
            ASSERT_EQ(2u, rig.heard.size());
            EXPECT_EQ(TouchPhase::Began, rig.heard[0].phase);
            EXPECT_EQ(TouchPhase::Began, rig.heard[1].phase);
            EXPECT_EQ(Seen(500 + c.move, 500), rig.heard[1].position);
        }
        rig.platform.RunFrame();
        EXPECT_THAT(Kinds(rig.heard), ::testing::ElementsAreArray(c.kinds));
        EXPECT_EQ(TouchPhase::Ended, rig.heard.back().phase);
    }
}

TEST(TouchInputTest, AFrameLongerThanDragTimeMakesTheBeganFrameADragStart) {
    // One frame of 0.2 s already exceeds the default 0.15 s.
    Rig rig(0.2f);
    eng::Touch t;
    t.phase = TouchPhase::Began;
    t.position = {10, 20};
    rig.world.input.AddTouch(t);
    rig.world.Step(0.2f);
    EXPECT_THAT(Kinds(rig.heard), ElementsAre("a.begin", "a.drag"));
}

TEST(TouchInputTest, AGestureWhoseEndWasSkippedOverTheInterfaceEndsAtTheOriginWithACancel) {
    struct Case {
        const char* what;
        long holdFrames;  // frames held off the interface before sliding onto it
        std::vector<std::string> kinds;
    };
    // Two held frames are 0.0625 s, still a tap. Eight give 0.25 s: a begin and a drag in frame 4,
    // then drags in frames 5 to 7, five messages before the finger reaches the interface.
    const Case cases[] = {
        {"short", 2, {"a.tap"}},
        {"long", 8, {"a.begin", "a.drag", "a.drag", "a.drag", "a.drag"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.EnterDungeon();
        const long onUI = c.holdFrames;
        rig.Play({Finger(0, TouchPhase::Began, 200, 300), Finger(onUI, TouchPhase::Moved, 210, 300, 0, true),
                  Finger(onUI + 1, TouchPhase::Ended, 210, 300, 0, true)},
                 onUI);
        const size_t before = rig.heard.size();
        const float timer = rig.input->dragTimer;
        rig.platform.RunFrames(2);  // both frames over the interface
        EXPECT_EQ(before, rig.heard.size()) << "nothing is dispatched over the interface";
        EXPECT_EQ(timer, rig.input->dragTimer) << "nothing changes over the interface";
        EXPECT_TRUE(rig.input->touchActive);

        // The lift was skipped, so TouchInput still holds a gesture with no touch behind it. This
        // frame closes it: a tap for the short hold, a last drag and an end for the long one.
        rig.platform.RunFrame();  // no finger at all
        std::vector<std::string> want = c.kinds;
        if (want.size() > 1) {
            want.push_back("a.drag");
            want.push_back("a.end");
        }
        ASSERT_THAT(Kinds(rig.heard), ::testing::ElementsAreArray(want));
        for (size_t i = rig.heard.size() - (want.size() > 1 ? 2 : 1); i < rig.heard.size(); ++i) {
            EXPECT_EQ(TouchPhase::Canceled, rig.heard[i].phase);
            EXPECT_EQ(eng::Vec2(0, 0), rig.heard[i].position);
        }
        EXPECT_FALSE(rig.input->touchActive);
    }
}

// Answers the dispatcher's question as it is told to, as a scene of its own might.
class TestTouchFilter : public eng::ComponentBase<TestTouchFilter>, public InterfaceTouchFilter {
public:
    bool keeps = false;
    bool InterfaceKeepsTouch() const override { return keeps; }
};

// Where the scene keeps such touches for the interface (the dungeon) the dispatcher does not even follow them;
// elsewhere it follows the gesture, but a world handler hears nothing of one begun over a widget.
TEST(TouchInputTest, TouchesOverTheInterfaceAreSkippedOnlyWhereTheSceneKeepsThemForIt) {
    enum class Scene { Tower, Dungeon, KeepingFilter, PassingFilter };
    struct Case {
        const char* what;
        Scene scene;
        bool overUI;
        bool followed;
        bool tapped;
    };
    const Case cases[] = {
        {"no run controller (tower)", Scene::Tower, true, true, false},
        {"tower, finger off the interface", Scene::Tower, false, true, true},
        {"dungeon", Scene::Dungeon, true, false, false},
        {"dungeon, finger off the interface", Scene::Dungeon, false, true, true},
        {"a filter that keeps the touch", Scene::KeepingFilter, true, false, false},
        {"a filter that lets it through", Scene::PassingFilter, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        if (c.scene == Scene::Dungeon) rig.EnterDungeon();
        if (c.scene == Scene::KeepingFilter || c.scene == Scene::PassingFilter)
            rig.world.CreateObject("Filter")->AddComponent<TestTouchFilter>().keeps = c.scene == Scene::KeepingFilter;
        rig.Play({Finger(0, TouchPhase::Began, 50, 60, 0, c.overUI)}, 1);
        EXPECT_EQ(c.followed, rig.input->touchActive);
        rig.Play({Finger(1, TouchPhase::Ended, 50, 60, 0, c.overUI)}, 2);
        EXPECT_EQ(c.followed ? 1 : 0, rig.input->tapsDispatched);
        EXPECT_EQ(c.tapped ? 1u : 0u, rig.heard.size());
    }
}

// A press on a widget is the widget's: in every scene only the interface's own handlers hear a gesture that began
// over one (a station behind the tower's menu toggle stays shut). Where the finger went down decides, not where
// the gesture passes or ends.
TEST(TouchInputTest, AGestureBegunOverTheInterfaceReachesOnlyTheInterfacesOwnHandlers) {
    struct Case {
        const char* what;
        bool downOverUI;
        bool liftedOverUI;
        long liftFrame;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {"tap on a widget", true, true, 1, {}},
        {"drag from a widget onto the world", true, false, 8, {"ui.begin", "ui.drag"}},
        {"drag from the world across a widget", false, true, 8, {"a.begin", "ui.begin", "a.drag", "ui.drag", "a.end"}},
        {"tap on the world", false, false, 1, {"a.tap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        Listener& ui = rig.world.CreateObject("interface listener")->AddComponent<Listener>(&rig.heard, "ui");
        rig.input->AddInterfaceBeginDragMessage(TouchMessage::Bind<&Listener::BeginDrag>(&ui));
        rig.input->AddInterfaceDragMessage(TouchMessage::Bind<&Listener::Drag>(&ui));
        rig.Play({Finger(0, TouchPhase::Began, 300, 300, 0, c.downOverUI),
                  Finger(c.liftFrame, TouchPhase::Ended, 300, 300, 0, c.liftedOverUI)},
                 c.liftFrame + 2);
        // Who heard what, each kind once: every drag frame repeats the same calls.
        std::vector<std::string> firstOfEach;
        for (const std::string& k : Kinds(rig.heard))
            if (std::find(firstOfEach.begin(), firstOfEach.end(), k) == firstOfEach.end()) firstOfEach.push_back(k);
        EXPECT_THAT(firstOfEach, ::testing::ElementsAreArray(c.kinds));
        EXPECT_EQ(c.downOverUI, rig.input->gestureOverInterface());
    }

    // Taken out by the ordinary removal, the interface's handler hears nothing more.
    Rig rig;
    Listener& ui = rig.world.CreateObject("interface listener")->AddComponent<Listener>(&rig.heard, "ui");
    const TouchMessage uiDrag = TouchMessage::Bind<&Listener::Drag>(&ui);
    rig.input->AddInterfaceDragMessage(uiDrag);
    rig.input->RemoveDragMessage(uiDrag);
    rig.input->AddDragMessage(uiDrag);  // back as a world handler: no longer the interface's
    rig.Play({Finger(0, TouchPhase::Began, 300, 300, 0, true), Finger(8, TouchPhase::Ended, 300, 300, 0, true)}, 10);
    EXPECT_THAT(rig.heard, IsEmpty());
}

TEST(TouchInputTest, OnlyTheFirstFingerIsFollowed) {
    Rig rig;
    rig.Play({Finger(0, TouchPhase::Began, 100, 100, 0), Finger(1, TouchPhase::Began, 900, 900, 1),
              Finger(2, TouchPhase::Ended, 900, 900, 1), Finger(3, TouchPhase::Ended, 100, 100, 0),
              // The second finger outlives the first: it never began as the first touch, so it stays silent.
              Finger(5, TouchPhase::Began, 100, 100, 0), Finger(6, TouchPhase::Began, 900, 900, 1),
              Finger(7, TouchPhase::Ended, 100, 100, 0), Finger(30, TouchPhase::Ended, 900, 900, 1)},
             32);
    // In frames 8 to 29 finger 1 is alone on the screen, for 22 frames or 0.6875 s. That is far
    // over the drag time, so a dispatcher that adopted it would have logged a drag.
    ASSERT_THAT(Kinds(rig.heard), ElementsAre("a.tap", "a.tap"));
    for (const Heard& h : rig.heard) {
        EXPECT_EQ(0, h.finger);
        EXPECT_EQ(Seen(100, 100), h.position);
    }
}

TEST(TouchInputTest, PhasesWithoutABeganAreIgnored) {
    for (TouchPhase phase : {TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled}) {
        SCOPED_TRACE(static_cast<int>(phase));
        Rig rig;
        for (int frame = 0; frame < 12; ++frame) {
            eng::Touch t;
            t.phase = phase;
            t.deltaPosition = {200, 0};  // a flick, were it followed
            rig.world.input.ClearTouches();
            rig.world.input.AddTouch(t);
            rig.world.Step(kTouchFrame);
        }
        EXPECT_THAT(rig.heard, IsEmpty());
        EXPECT_FALSE(rig.input->touchActive);
    }
}

TEST(TouchInputTest, HandlersAddedDuringAPassRunInItAndOneRemovingItselfSkipsTheNext) {
    Rig rig;
    Listener& b = rig.Listen("b");
    Listener& c = rig.Listen("c");
    Listener& d = rig.world.CreateObject("listener d")->AddComponent<Listener>(&rig.heard, "d");
    // This runs on the second tap too, where adding d again has no effect because an equal handler
    // is registered once.
    rig.listener->onHear = [&] { rig.input->AddTapMessage(TapOf(d)); };
    b.onHear = [&] { rig.input->RemoveTapMessage(TapOf(b)); };
    (void)c;

    auto tap = [&](long at) {
        rig.Play({Finger(at, TouchPhase::Began, 1, 1), Finger(at + 1, TouchPhase::Ended, 1, 1)}, 2);
    };
    // The list grows from a, b, c to a, b, c, d while a runs, then shrinks to a, c, d when b
    // removes itself at index 1. The pass goes on at index 2, which is now d.
    tap(0);
    // a adds d (called in this pass); b removes itself, so c moves into its place and is passed over.
    EXPECT_THAT(Kinds(rig.heard), ElementsAre("a.tap", "b.tap", "d.tap"));
    rig.heard.clear();
    tap(2);
    EXPECT_THAT(Kinds(rig.heard), ElementsAre("a.tap", "c.tap", "d.tap"));
}

TEST(TouchInputTest, AHandlerIsRegisteredOnceAndRemoveTakesTheFirstEqualOne) {
    using Add = void (TouchInput::*)(TouchMessage);
    // Member pointers let one body test all four lists. A TouchMessage has the same type whatever
    // method it binds, so a drag handler can sit in the tap list here.
    struct Lists {
        const char* what;
        std::vector<TouchMessage> TouchInput::*list;
        Add add, remove;
    };
    const Lists all[] = {
        {"tap", &TouchInput::OnTap, &TouchInput::AddTapMessage, &TouchInput::RemoveTapMessage},
        {"drag", &TouchInput::OnDrag, &TouchInput::AddDragMessage, &TouchInput::RemoveDragMessage},
        {"begin", &TouchInput::OnBeginDrag, &TouchInput::AddBeginDragMessage, &TouchInput::RemoveBeginDragMessage},
        {"end", &TouchInput::OnEndDrag, &TouchInput::AddEndDragMessage, &TouchInput::RemoveEndDragMessage},
    };
    eng::World world;
    std::vector<Heard> log;
    Listener& x = world.CreateObject("x")->AddComponent<Listener>(&log, "x");
    Listener& y = world.CreateObject("y")->AddComponent<Listener>(&log, "y");
    const TouchMessage xTap = TouchMessage::Bind<&Listener::Tap>(&x);
    const TouchMessage xDrag = TouchMessage::Bind<&Listener::Drag>(&x);
    const TouchMessage yTap = TouchMessage::Bind<&Listener::Tap>(&y);
    for (const Lists& l : all) {
        SCOPED_TRACE(l.what);
        // Made without an object or a world, since only its lists are used, and made anew for each
        // row so that they start empty.
        TouchInput input;
        auto& list = input.*l.list;
        (input.*l.add)(xTap);
        (input.*l.add)(xTap);
        (input.*l.add)(xDrag);  // same object, other method
        (input.*l.add)(yTap);   // same method, other object
        ASSERT_THAT(list, ElementsAre(xTap, xDrag, yTap));

        (input.*l.remove)(TouchMessage::Bind<&Listener::EndDrag>(&x));
        EXPECT_EQ(3u, list.size()) << "removing an unregistered handler changes nothing";

        list.push_back(xTap);  // a duplicate put there by hand
        (input.*l.remove)(xTap);
        EXPECT_THAT(list, ElementsAre(xDrag, yTap, xTap));
    }
}

// Records, when it runs, whether the dispatcher has already delivered this frame's tap.
class TapWatcher : public eng::ComponentBase<TapWatcher> {
public:
    const std::vector<Heard>* heard = nullptr;
    std::vector<size_t> seenAtUpdate;
    void Update() override { seenAtUpdate.push_back(heard->size()); }
};

TEST(TouchInputTest, TheDispatcherRunsBeforeComponentsMadeEarlier) {
    eng::World world;
    plat::HeadlessPlatform platform(world, kTouchFrame, kWidth, kHeight);
    std::vector<Heard> heard;
    TapWatcher& watcher = world.CreateObject("watcher")->AddComponent<TapWatcher>();
    watcher.heard = &heard;
    TouchInput& input = world.CreateObject("TouchInput")->AddComponent<TouchInput>();
    input.AddTapMessage(TapOf(world.CreateObject("l")->AddComponent<Listener>(&heard, "l")));
    plat::TouchScript script;
    script.Add(Finger(0, TouchPhase::Began, 5, 5));
    script.Add(Finger(1, TouchPhase::Ended, 5, 5));
    platform.SetScript(script);
    platform.RunFrames(2);
    EXPECT_THAT(watcher.seenAtUpdate, ElementsAre(0u, 1u));
}

}  // namespace
