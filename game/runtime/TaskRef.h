// A weak handle to one run of an update task. Task objects are reused once their task has ended, so a plain
// handle to the object could reach a later, unrelated task; this one reads as absent once its run is over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/Ref.h"
#include "game/runtime/UThread.h"

class TaskRef {
public:
    TaskRef() = default;
    TaskRef(std::nullptr_t) {}                                     // NOLINT: implicit like eng::Ref
    TaskRef(UThread* task) : task_(task), run_(task ? task->run() : 0) {}  // NOLINT: implicit like eng::Ref

    UThread* get() const {
        UThread* t = task_.get();
        return t && t->run() == run_ ? t : nullptr;
    }
    UThread* operator->() const { return get(); }
    UThread& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const TaskRef& o) const { return get() == o.get(); }
    void Reset() { *this = TaskRef(); }
    // Its run is still going: taken for this handle and not ended yet.
    bool Running() const {
        UThread* t = get();
        return t && !t->ended();
    }
    // Ends the run if it is still going and lets go of it, so the next request starts afresh.
    void End() {
        if (Running()) get()->End();
        Reset();
    }

private:
    eng::Ref<UThread> task_;
    uint32_t run_ = 0;
};
