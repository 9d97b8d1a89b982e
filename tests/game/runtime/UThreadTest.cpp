/*
 * Exercises frame-driven tasks: a callback handed to UThread::StartThread is called once per world
 * frame, from the next frame on, unless the task is paused or ended. The tests advance time with
 * Step and compare call counts, logs and timeLive() values. A TaskRef follows one run of a task,
 * while a bare UThread pointer follows the object, which a later task may reuse once the run is
 * over. The last tests cover that reuse: handles, running order, the cap on idle objects and scene
 * loads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"
#include "game/runtime/UThreadPool.h"

namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::IsEmpty;

// Binary-exact frame times, so sums of them compare exactly.
constexpr float kDt = 0.25f;

class UThreadTest : public ::testing::Test {
protected:
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    size_t LiveTasks() const {
        std::vector<UThread*> tasks;
        world.FindAll<UThread>(tasks, true);
        return static_cast<size_t>(std::count_if(tasks.begin(), tasks.end(), [](UThread* t) { return !t->ended(); }));
    }
    eng::World world;
};

TEST_F(UThreadTest, StartThreadMakesANamedPersistentTaskFirstCalledNextFrame) {
    std::vector<float> seen;
    UThread* task = UThread::StartThread([&](UThread& ut) { seen.push_back(ut.timeLive()); }, "Fade");
    ASSERT_NE(nullptr, task);
    EXPECT_EQ("UThread + Fade", task->gameObject().name());
    EXPECT_TRUE(task->gameObject().survivesSceneLoad());
    EXPECT_THAT(seen, IsEmpty());

    // The callback runs before the frame's time is added: the n-th call sees the n-1 earlier deltas.
    for (float dt : {0.5f, 0.25f, 0.125f}) world.Step(dt);
    EXPECT_THAT(seen, ElementsAre(0.0f, 0.5f, 0.75f));
    EXPECT_FLOAT_EQ(0.875f, task->timeLive());
}

// Names are labels, not keys: starting a task under a name already in use neither replaces nor
// restarts the first one.
TEST_F(UThreadTest, TasksShareANameWithoutInterfering) {
    int a = 0, b = 0;
    UThread::StartThread([&](UThread&) { ++a; }, "default");
    UThread::StartThread([&](UThread&) { ++b; }, "default");
    Step(3);
    EXPECT_EQ(3, a);
    EXPECT_EQ(3, b);
}

TEST_F(UThreadTest, ACallbackThatEndsItsTaskFinishesTheCallAndIsNeverCalledAgain) {
    // The closure owns state it reads after End: ending must not destroy the running callback.
    auto tail = std::make_shared<std::string>("finished");
    std::vector<std::string> log;
    TaskRef task = UThread::StartThread(
        [&log, tail](UThread& ut) {
            log.push_back("call");
            if (ut.timeLive() >= 0.5f) {
                ut.End();
                ut.End();  // twice is harmless
                log.push_back(*tail);
            }
        },
        "Self End");
    // The closure now holds the last reference, so the read after End works only while the
    // callback object is still alive.
    tail.reset();

    // The calls see 0, 0.25 and 0.5, so the third is the one that ends the task.
    Step(3);
    EXPECT_THAT(log, ElementsAre("call", "call", "call", "finished"));
    EXPECT_EQ(nullptr, task.get()) << "the task's run is over at the end of the frame";
    Step(3);
    EXPECT_EQ(4u, log.size());
    EXPECT_EQ(0u, LiveTasks());
}

TEST_F(UThreadTest, TimeLiveStillAdvancesInTheFrameTheTaskEndsItself) {
    // Stays at -1 if the observer's handle reads null. Getting 0.25 therefore shows that the
    // handle still reaches a task that ended itself earlier in the same frame, and that its clock
    // moved on after that last call.
    float afterCall = -1;
    UThread* task = UThread::StartThread([](UThread& ut) { ut.End(); }, "Once");
    // A second task created after it runs after it in the same frame and reads its clock.
    TaskRef observed = task;
    UThread::StartThread(
        [&](UThread& ut) {
            if (UThread* t = observed.get()) afterCall = t->timeLive();
            ut.End();
        },
        "Observer");
    Step();
    EXPECT_FLOAT_EQ(kDt, afterCall);
}

TEST_F(UThreadTest, APausedTaskNeitherRunsNorAgesAndResumesWhereItStopped) {
    int calls = 0;
    UThread* task = UThread::StartThread([&](UThread&) { ++calls; }, "Buff");
    Step(2);
    ASSERT_EQ(2, calls);
    // Two frames give 0.5 s. The five paused frames must add nothing, so one frame after resuming
    // the clock reads 0.75 rather than 2.0.
    const float atPause = task->timeLive();

    task->Pause(true);
    Step(5);
    EXPECT_EQ(2, calls);
    EXPECT_FLOAT_EQ(atPause, task->timeLive());

    task->Pause(false);
    Step();
    EXPECT_EQ(3, calls);
    EXPECT_FLOAT_EQ(atPause + kDt, task->timeLive());
}

TEST_F(UThreadTest, ATaskEndedByAnotherTasksCallbackDoesNotRunInThatFrame) {
    // Each ends the other, so whichever the frame runs first must be the only one that runs.
    TaskRef a, b;
    int callsA = 0, callsB = 0;
    a = UThread::StartThread(
        [&](UThread&) {
            ++callsA;
            // In later frames the other run is over and get() gives null, hence the check before
            // End.
            if (UThread* other = b.get()) other->End();
        },
        "A");
    b = UThread::StartThread(
        [&](UThread&) {
            ++callsB;
            if (UThread* other = a.get()) other->End();
        },
        "B");
    Step();
    EXPECT_EQ(1, callsA + callsB);
    Step(3);
    EXPECT_EQ(0, std::min(callsA, callsB)) << "the ended task never runs";
    EXPECT_EQ(4, std::max(callsA, callsB));
    EXPECT_EQ(1u, LiveTasks());
}

TEST_F(UThreadTest, AnOwnerEndingATaskBetweenFramesStopsItAndItsHandleReadsAbsent) {
    int calls = 0;
    TaskRef task = UThread::StartThread([&](UThread&) { ++calls; }, "Camera Shake");
    Step(2);
    // The arrow reaches UThread::End and leaves the handle as it is, so the next lines can still
    // read the task through it. Calling End on the handle itself, as later tests do, also empties
    // the handle.
    task->End();
    EXPECT_TRUE(task->ended());
    EXPECT_FALSE(task->CUpdate) << "End clears the callback";
    Step();
    EXPECT_EQ(2, calls);
    EXPECT_EQ(nullptr, task.get());
}

TEST_F(UThreadTest, ResetTimeLiveRestartsTheClock) {
    std::vector<float> seen;
    UThread* task = UThread::StartThread([&](UThread& ut) { seen.push_back(ut.timeLive()); }, "Flash");
    Step(3);
    // The clock stands at 0.75 here; without the reset the next two calls would see 0.75 and 1.0.
    task->ResetTimeLive();
    Step(2);
    EXPECT_THAT(seen, ElementsAre(0.0f, 0.25f, 0.5f, 0.0f, 0.25f));
}

TEST_F(UThreadTest, ATaskStartedInsideACallbackFirstRunsNextFrameFromZero) {
    std::vector<std::string> log;
    UThread::StartThread(
        [&](UThread& ut) {
            log.push_back("outer");
            // The inner closure captures by reference through the outer one, which gives it the
            // test's own log, so it stays valid after the outer task and its closure are gone.
            UThread::StartThread(
                [&](UThread& inner) {
                    log.push_back("inner " + std::to_string(inner.timeLive()));
                    inner.End();
                },
                "Inner");
            ut.End();
        },
        "Outer");
    Step();
    EXPECT_THAT(log, ElementsAre("outer"));
    Step();
    EXPECT_THAT(log, ElementsAre("outer", "inner " + std::to_string(0.0f)));
}

TEST_F(UThreadTest, ACallbackMayReplaceItselfWhileRunning) {
    auto firstState = std::make_shared<int>(1);
    std::vector<int> log;
    UThread::StartThread(
        [&log, firstState](UThread& ut) {
            // The new callback takes over from the next frame. The closure now running must be
            // kept alive until it returns, since it still reads firstState below.
            ut.CUpdate = [&log](UThread&) { log.push_back(2); };
            log.push_back(*firstState);  // still alive although its callback was replaced
        },
        "Two Stages");
    firstState.reset();
    Step(3);
    EXPECT_THAT(log, ElementsAre(1, 2, 2));
}

TEST_F(UThreadTest, TasksKeepRunningAcrossSceneLoads) {
    world.RegisterScene("Dungeon", [](eng::World& w) { w.CreateObject("room"); });
    world.RegisterScene("Tower", [](eng::World& w) { w.CreateObject("hall"); });
    world.LoadSceneNow("Dungeon");
    int calls = 0;
    TaskRef task = UThread::StartThread([&](UThread&) { ++calls; }, "Clear Enemy");
    Step();
    // The switch waits for the next Step, which removes the room and also runs the task. One call
    // before it, one in it and two after make 4, and 4 * 0.25 = 1.0 s.
    world.LoadScene("Tower");
    Step();
    ASSERT_EQ(nullptr, world.FindObject("room"));
    ASSERT_NE(nullptr, task.get());
    Step(2);
    EXPECT_EQ(4, calls);
    EXPECT_FLOAT_EQ(4 * kDt, task->timeLive());
}

// An ended task's object serves the next task started after the frame it ended in.
TEST_F(UThreadTest, ALaterTaskReusesAnEndedTasksObjectAsIfItWereNew) {
    std::vector<std::string> log;
    UThread* first = UThread::StartThread([&](UThread& ut) { log.push_back("first"); ut.End(); }, "Flash");
    TaskRef firstRun = first;
    Step(2);
    ASSERT_EQ(nullptr, firstRun.get());
    EXPECT_EQ(nullptr, world.FindObject("UThread + Flash")) << "an idle object is out of the scene";
    const size_t objects = world.ObjectCount();

    // The third argument is joined to the second with nothing in between, so its leading space is
    // what separates the words in the object's name.
    UThread* second = UThread::StartThread(
        [&](UThread& ut) { log.push_back("second " + std::to_string(ut.timeLive())); }, "Enemy", " HitFlashThread");
    EXPECT_EQ(first, second) << "the idle object was taken";
    EXPECT_EQ(objects, world.ObjectCount());
    EXPECT_EQ("UThread + Enemy HitFlashThread", second->gameObject().name());
    EXPECT_EQ(&second->gameObject(), world.FindObject("UThread + Enemy HitFlashThread"));
    EXPECT_FALSE(second->ended());
    // Both runs have the same UThread address, so a pointer cannot tell them apart; the handle has
    // to know which run it was made for.
    EXPECT_EQ(nullptr, firstRun.get()) << "a handle to the first run never reaches the second";
    Step(2);
    EXPECT_THAT(log, ElementsAre("first", "second " + std::to_string(0.0f), "second " + std::to_string(kDt)));
}

TEST_F(UThreadTest, AnOldRunsHandleCannotEndTheTaskThatReusedItsObject) {
    TaskRef flash = UThread::StartThread([](UThread& ut) { ut.End(); }, "Flash");
    Step(2);
    int calls = 0;
    TaskRef bar = UThread::StartThread([&](UThread&) { ++calls; }, "HUD - Enemy HP White");
    EXPECT_FALSE(flash.Running());
    EXPECT_TRUE(bar.Running());
    // The owner of the ended flash ends its handle before starting another, as owners do.
    flash.End();
    EXPECT_FALSE(flash);
    // Three calls in three frames show that ending the old handle left the new run alone.
    Step(3);
    EXPECT_EQ(3, calls);
    ASSERT_NE(nullptr, bar.get());
    EXPECT_FALSE(bar->ended());
}

TEST_F(UThreadTest, AHandleEndsItsOwnRunAndReadsStoppedAtOnce) {
    int calls = 0;
    TaskRef task = UThread::StartThread([&](UThread&) { ++calls; }, "Camera Shake");
    TaskRef copy = task;
    Step(2);
    task.End();
    EXPECT_FALSE(task) << "the handle lets go";
    EXPECT_FALSE(copy.Running()) << "the run itself ended, for every handle to it";
    Step();
    EXPECT_EQ(2, calls);
    task.End();  // ending an empty handle is harmless
    EXPECT_FALSE(TaskRef().Running());
}

TEST_F(UThreadTest, ATaskStartedDuringAFrameOnAReusedObjectWaitsForTheNextFrame) {
    // The reused object sits after the starting task in the frame's order, so only the start frame keeps it
    // from running at once.
    std::vector<std::string> log;
    int outerCalls = 0;
    UThread::StartThread(
        [&](UThread& ut) {
            // Sits out the first frame, because Spent ends in that frame and its object can be
            // taken only afterwards. The second call then starts Inner on it.
            if (++outerCalls < 2) return;
            UThread::StartThread([&](UThread& inner) { log.push_back("inner " + std::to_string(inner.timeLive())); },
                                 "Inner");
            log.push_back("outer");
            ut.End();
        },
        "Outer");
    UThread::StartThread([](UThread& ut) { ut.End(); }, "Spent");
    Step(2);
    EXPECT_THAT(log, ElementsAre("outer"));
    // The frame in which Inner was started adds no time to it, so its first call still sees 0.
    Step();
    EXPECT_THAT(log, ElementsAre("outer", "inner " + std::to_string(0.0f)));
}

TEST_F(UThreadTest, AReusedObjectRunsItsNewTaskAfterTheTasksStartedBeforeIt) {
    std::vector<std::string> log;
    UThread::StartThread([](UThread& ut) { ut.End(); }, "Spent");  // made first, so first in the frame
    UThread::StartThread([&](UThread&) { log.push_back("older"); }, "Older");
    Step(2);
    // Spent's object was made before Older's. Taking it must place the new task behind Older, or
    // the log would read newer before older.
    UThread::StartThread([&](UThread&) { log.push_back("newer"); }, "Newer");
    log.clear();
    Step(2);
    EXPECT_THAT(log, ElementsAre("older", "newer", "older", "newer"));
}

TEST_F(UThreadTest, IdleTaskObjectsAreCappedAndEverythingElseIsRemoved) {
    // All starts come before the first frame, so none finds an idle object and each needs one of
    // its own. Once they end, kMaxIdle are kept and the other ten removed.
    const size_t burst = UThreadPool::kMaxIdle + 10;
    for (size_t i = 0; i < burst; ++i) UThread::StartThread([](UThread& ut) { ut.End(); }, "Burst");
    Step(3);
    EXPECT_EQ(UThreadPool::kMaxIdle, UThreadPool::For(world).idleCount());
    EXPECT_EQ(0u, LiveTasks());
    // The pool's own object and the kept idle ones are all that is left.
    EXPECT_EQ(UThreadPool::kMaxIdle + 1, world.ObjectCount());
}

TEST_F(UThreadTest, IdleTaskObjectsSurviveSceneLoadsAndAreTakenAfterwards) {
    world.RegisterScene("Dungeon", [](eng::World& w) { w.CreateObject("room"); });
    world.LoadSceneNow("Dungeon");
    UThread* spent = UThread::StartThread([](UThread& ut) { ut.End(); }, "Spent");
    Step(2);
    world.LoadSceneNow("Dungeon");
    int calls = 0;
    // Getting the same pointer back shows that the idle object outlived the reload; the call count
    // then shows that it runs again.
    EXPECT_EQ(spent, UThread::StartThread([&](UThread&) { ++calls; }, "Fresh"));
    Step();
    EXPECT_EQ(1, calls);
}

}  // namespace
