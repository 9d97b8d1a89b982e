/*
 * Recycles task objects through two lists: Retire puts an ended task in ending_, and the
 * end-of-frame hook moves it to idle_, where Take finds it. An object ended during a frame is thus
 * not handed to a new task until that frame closes.
 */
#include "game/runtime/UThreadPool.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/runtime/OwnerGuard.h"
#include "game/runtime/UThread.h"

namespace {
constexpr std::string_view kTaskPrefix = "UThread + ";
constexpr std::string_view kIdleName = "UThread (idle)";
constexpr size_t kNameRoom = 64;
}  // namespace

UThreadPool& UThreadPool::For(eng::World& world) {
    if (UThreadPool* pool = world.FindFirst<UThreadPool>()) return *pool;
    eng::GameObject* holder = world.CreateObject("UThread Pool");
    world.DontDestroyOnLoad(holder);
    return holder->AddComponent<UThreadPool>();
}

void UThreadPool::Awake() {
    endOfFrameHook_ = world().AddEndOfFrameHook(IfOwnerLives(this, &UThreadPool::CloseEndedRuns));
}

void UThreadPool::OnDestroy() { world().RemoveEndOfFrameHook(endOfFrameHook_); }

// A reused task still reads as ended when it is returned; UThread::Begin must follow to clear that
// and set the callback.
UThread& UThreadPool::Take(std::string_view name, std::string_view suffix) {
    name_.assign(kTaskPrefix).append(name).append(suffix);
    while (!idle_.empty()) {
        UThread* task = idle_.back().get();
        idle_.pop_back();
        if (!task) continue;  // removed by someone else while idle
        task->gameObject().SetName(name_);
        task->gameObject().SetActive(true);
        world().RejoinUpdateOrder(*task);  // tasks run in the order they were started, reused or not
        return *task;
    }
    // Room for the longer names a later task may bring, so renaming it then builds nothing.
    std::string roomy;
    roomy.reserve(kNameRoom);
    roomy = name_;
    eng::World& w = world();
    eng::GameObject* holder = w.CreateObject(std::move(roomy));
    w.DontDestroyOnLoad(holder);
    UThread& task = holder->AddComponent<UThread>();
    // This flag makes UThread::End come back to Retire instead of destroying the object.
    task.pooled_ = true;
    return task;
}

void UThreadPool::Retire(UThread& task) { ending_.push_back(&task); }

void UThreadPool::CloseEndedRuns() {
    for (const eng::Ref<UThread>& ref : ending_)
        if (UThread* task = ref.get()) PutAway(*task);
    ending_.clear();
}

void UThreadPool::PutAway(UThread& task) {
    // Raising the run number turns old handles stale: a TaskRef taken at run 0 reads as absent
    // once this is 1, even after the object is reused.
    ++task.run_;
    // With 64 objects already idle, the next one is destroyed.
    if (idle_.size() >= kMaxIdle) {
        world().Destroy(&task.gameObject());
        return;
    }
    task.gameObject().SetActive(false);
    task.gameObject().SetName(kIdleName);
    idle_.push_back(&task);
}
