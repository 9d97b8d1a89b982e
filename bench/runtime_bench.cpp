// The frame runtime under load: a frame of many live tasks, the touch step with a full room of subscribers,
// and pool take/return cycles. Each reports its heap allocations; in the steady states they must stay at 0.
#define RUNES_ALLOCATION_COUNTER_DEFINE
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "game/runtime/PoolManager.h"
#include "game/runtime/TouchInput.h"
#include "game/runtime/UThread.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void ReportAllocations(benchmark::State& state, const bench::AllocationWatch& watch) {
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(watch.Count()), benchmark::Counter::kAvgIterations);
}

void BM_FrameWithLiveTasks(benchmark::State& state) {
    const int taskCount = static_cast<int>(state.range(0));
    eng::World world;
    // Tasks shaped like the game's: a fade that compares its clock with a limit and touches its owner's state.
    std::vector<float> faded(static_cast<size_t>(taskCount), 0.0f);
    for (int i = 0; i < taskCount; ++i) {
        float* slot = &faded[static_cast<size_t>(i)];
        UThread::StartThread(
            [slot](UThread& ut) {
                if (ut.timeLive() < 1e9f)
                    *slot = ut.timeLive();
                else
                    ut.End();
            },
            "default");
    }
    for (int i = 0; i < 3; ++i) world.Step(kDt);  // Start hooks and the update list settle

    bench::AllocationWatch watch;
    for (auto _ : state) world.Step(kDt);
    ReportAllocations(state, watch);
    benchmark::DoNotOptimize(faded.data());
    state.counters["tasks"] = taskCount;
}
BENCHMARK(BM_FrameWithLiveTasks)->Arg(1000);

class Subscriber : public eng::ComponentBase<Subscriber> {
public:
    long heard = 0;
    void Hear(eng::Touch t) { heard += t.fingerId + 1; }
};

// kind 0: a drag in progress (every subscriber's drag handler each step); kind 1: tap gestures (Began, Ended).
void BM_TouchInputStep(benchmark::State& state) {
    const bool taps = state.range(0) == 1;
    eng::World world;
    TouchInput& input = world.CreateObject("TouchInput")->AddComponent<TouchInput>();
    std::vector<Subscriber*> subscribers;
    for (int i = 0; i < 8; ++i) {
        Subscriber& s = world.CreateObject("subscriber " + std::to_string(i))->AddComponent<Subscriber>();
        const TouchMessage m = TouchMessage::Bind<&Subscriber::Hear>(&s);
        input.AddTapMessage(m);
        input.AddDragMessage(m);
        input.AddBeginDragMessage(m);
        input.AddEndDragMessage(m);
        subscribers.push_back(&s);
    }
    world.Step(kDt);
    world.time.deltaTime = kDt;

    eng::Touch touch;
    touch.position = {540, 960};
    auto feed = [&](eng::TouchPhase phase, eng::Vec2 delta) {
        touch.phase = phase;
        touch.deltaPosition = delta;
        world.input.ClearTouches();
        world.input.AddTouch(touch);
        input.Update();
    };
    // Warm-up also gives the platform's touch list its storage.
    feed(eng::TouchPhase::Began, {});
    if (taps)
        feed(eng::TouchPhase::Ended, {});
    else
        feed(eng::TouchPhase::Moved, {40, 0});  // promoted: every later step is a drag frame

    bench::AllocationWatch watch;
    for (auto _ : state) {
        if (taps) {
            feed(eng::TouchPhase::Began, {});
            feed(eng::TouchPhase::Ended, {});
        } else {
            feed(eng::TouchPhase::Moved, {3, 1});
        }
    }
    ReportAllocations(state, watch);
    long total = 0;
    for (Subscriber* s : subscribers) total += s->heard;
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_TouchInputStep)->Arg(0)->Arg(1)->ArgName("taps");

// A pool of 32 with `inUse` objects already taken, so each request also walks past busy ones.
void BM_PoolGetReturn(benchmark::State& state) {
    const int inUse = static_cast<int>(state.range(0));
    eng::World world;
    eng::GameObject* missile = world.CreateTemplate("missile");
    missile->AddComponent<eng::ParticleSystem>();
    PoolManager& pm = world.CreateObject("PoolManager")->AddComponent<PoolManager>();
    pm.poolDatas = {{"MagicMissile", 32, missile}};
    world.Step(kDt);
    for (int i = 0; i < inUse; ++i) pm.GetInstance("MagicMissile", true)->SetActive(true);
    // One warm cycle: each object's particle storage is reserved on its first activation.
    for (int i = 0; i < 32; ++i) {
        eng::GameObject* obj = pm.GetInstance("MagicMissile", true);
        obj->SetActive(true);
        pm.ReturnInstance(obj);
    }

    bench::AllocationWatch watch;
    for (auto _ : state) {
        eng::GameObject* obj = pm.GetInstance("MagicMissile", true);
        obj->transform().SetPosition({0.1f, 0.2f, 0.5f});
        obj->SetActive(true);
        pm.ReturnInstance(obj);
    }
    ReportAllocations(state, watch);
    state.counters["pool_size"] = static_cast<double>(pm.pools["MagicMissile"].size());
}
BENCHMARK(BM_PoolGetReturn)->Arg(0)->Arg(16)->ArgName("in_use");

}  // namespace

namespace {

// A frame in which one of 1,000 tasks ends and its object is put away for the next task (the task's start is
// left out of the timing, it happens between frames). After the first cycle this allocates nothing.
void BM_FrameEndingATask(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < 999; ++i) UThread::StartThread([](UThread&) {}, "default");
    for (int i = 0; i < 3; ++i) world.Step(kDt);
    long long inStep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UThread::StartThread(
            [](UThread& ut) {
                if (ut.timeLive() > 0) ut.End();
            },
            "default");
        world.Step(kDt);  // joins the update list and runs once
        state.ResumeTiming();
        bench::AllocationWatch watch;
        world.Step(kDt);  // runs, ends and is removed
        inStep += watch.Count();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(inStep), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameEndingATask);

}  // namespace
