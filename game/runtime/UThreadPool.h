// Keeps the objects of ended update tasks for later tasks, so that starting a task in a busy battle (an
// effect's return timer, a hit flash) makes no new scene object. One per world, made on first use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class UThread;

class UThreadPool : public eng::ComponentBase<UThreadPool> {
public:
    // More idle task objects than this are removed instead of kept.
    static constexpr size_t kMaxIdle = 64;

    static UThreadPool& For(eng::World& world);

    // A task object named "UThread + <name><suffix>", active, surviving scene loads: an idle one if there is one.
    UThread& Take(std::string_view name, std::string_view suffix);
    // The task has ended; at the end of the frame its run is closed and its object goes idle (or is removed).
    void Retire(UThread& task);
    size_t idleCount() const { return idle_.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void CloseEndedRuns();
    void PutAway(UThread& task);

    std::vector<eng::Ref<UThread>> idle_;
    std::vector<eng::Ref<UThread>> ending_;
    std::string name_;  // built here so that renaming an object reuses its text's buffer
    int endOfFrameHook_ = 0;
};
