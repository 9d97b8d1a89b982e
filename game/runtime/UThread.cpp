#include "game/runtime/UThread.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/runtime/UThreadPool.h"

UThread* UThread::StartThread(CustomUpdate updateFunc, std::string_view threadName,
                              std::string_view threadNameSuffix) {
    UThread& task = UThreadPool::For(eng::World::Current()).Take(threadName, threadNameSuffix);
    task.Begin(std::move(updateFunc));
    return &task;
}

void UThread::Begin(CustomUpdate updateFunc) {
    CUpdate = std::move(updateFunc);
    isPaused = false;
    timeLive_ = 0;
    ended_ = false;
}

void UThread::Awake() { world_ = &world(); }

void UThread::End() {
    if (ended_) return;
    ended_ = true;
    CUpdate = nullptr;
    // Without its pool (the world is going) the object is simply removed.
    UThreadPool* pool = pooled_ ? world().FindFirst<UThreadPool>() : nullptr;
    if (pool)
        pool->Retire(*this);
    else
        world().Destroy(&gameObject());
}

void UThread::Update() {
    if (isPaused || ended_) return;
    if (CUpdate) {
        // The callback may end its task or replace its own callback while it runs; either would destroy the
        // closure under its feet, so it runs from a local and is put back only if nothing replaced it.
        CustomUpdate running(std::move(CUpdate));
        running(*this);
        if (!ended_ && !CUpdate) CUpdate = std::move(running);
    }
    timeLive_ += world_->time.deltaTime;
}

// A copy made from a template is not the pool's: ending it removes it like any other object.
void UThread::OnInstantiated(const eng::InstantiateMap& /*map*/) { pooled_ = false; }
