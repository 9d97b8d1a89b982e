// A per-frame task: its callback runs once per frame with the task as argument until it ends itself.
// The callback runs before the frame time is added, so it sees timeLive 0 on its first call. Tasks live on
// objects of their own named "UThread + <name>" that survive scene loads; owners hold a TaskRef, never a raw
// pointer or an eng::Ref: an ended task's object is reused by a later task (see UThreadPool).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/Component.h"
#include "engine/InplaceFunction.h"
#include "engine/Ref.h"

class UThread;
// Closures of up to 64 bytes (two handles) are kept inside the task, so starting one allocates nothing.
using CustomUpdate = eng::InplaceFunction<void(UThread&), 64>;

class UThread : public eng::ComponentBase<UThread> {
public:
    // Starts a task in World::Current(); the first call comes in the next frame. The name may come in two
    // parts (an owner's name and what the task does), so that naming a reused object builds no new text.
    static UThread* StartThread(CustomUpdate updateFunc, std::string_view threadName,
                                std::string_view threadNameSuffix = {});

    // Clears the callback; no callback runs after it. At the end of the frame the task's object leaves the
    // scene and every TaskRef to this run reads as absent.
    void End();
    void Pause(bool pause) { isPaused = pause; }
    void ResetTimeLive() { timeLive_ = 0; }
    float timeLive() const { return timeLive_; }
    bool ended() const { return ended_; }
    // Which run of this object the task is: it changes each time the object is handed to a new task.
    uint32_t run() const { return run_; }

    // While it runs the callback reads as empty here; assigning a new one from inside takes effect next frame.
    CustomUpdate CUpdate;
    bool isPaused = false;

    void Awake() override;
    void Update() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    friend class UThreadPool;
    void Begin(CustomUpdate updateFunc);

    float timeLive_ = 0;
    bool ended_ = false;
    bool pooled_ = false;  // its object was made by the pool and goes back to it when the task ends
    uint32_t run_ = 0;
    eng::World* world_ = nullptr;  // read every frame; the component's own lookup is a call away
};

// A task's callback that runs `method` of `owner` each frame while the owner lives, and ends the task once the
// owner is gone (a task outlives scene loads, its owner may not).
template <class Owner>
CustomUpdate WhileOwnerLives(Owner* owner, void (Owner::*method)(UThread&)) {
    eng::Ref<Owner> self(owner);
    return [self, method](UThread& task) {
        if (Owner* o = self.get())
            (o->*method)(task);
        else
            task.End();
    };
}

// The same for a shared record (a spell action): the task ends once the last owner of the record lets it go.
template <class Base, class Derived>
requires std::is_base_of_v<Base, Derived> CustomUpdate WhileOwnerLives(std::weak_ptr<Base> owner,
                                                                       void (Derived::*method)(UThread&)) {
    return [owner = std::move(owner), method](UThread& task) {
        if (std::shared_ptr<Base> o = owner.lock())
            (static_cast<Derived&>(*o).*method)(task);
        else
            task.End();
    };
}
