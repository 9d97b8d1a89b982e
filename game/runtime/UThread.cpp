#include "game/runtime/UThread.h"

#include "engine/GameObject.h"
#include "engine/World.h"

UThread* UThread::StartThread(CustomUpdate updateFunc, const std::string& threadName) {
    eng::World& world = eng::World::Current();
    eng::GameObject* holder = world.CreateObject("UThread + " + threadName);
    world.DontDestroyOnLoad(holder);
    UThread& task = holder->AddComponent<UThread>();
    task.CUpdate = std::move(updateFunc);
    return &task;
}

void UThread::End() {
    if (ended_) return;
    ended_ = true;
    CUpdate = nullptr;
    world().Destroy(&gameObject());
}

void UThread::Update() {
    if (isPaused || ended_) return;
    if (CUpdate) {
        // The callback may end its task or replace its own callback while it runs; either would destroy the
        // closure under its feet, so it runs from a local and is put back only if nothing replaced it.
        CustomUpdate running;
        running.swap(CUpdate);
        running(*this);
        if (!ended_ && !CUpdate) CUpdate.swap(running);
    }
    timeLive_ += world().time.deltaTime;
}
