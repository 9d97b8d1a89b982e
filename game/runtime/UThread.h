// A per-frame task: its callback runs once per frame with the task as argument until it ends itself.
// The callback runs before the frame time is added, so it sees timeLive 0 on its first call. Tasks live on
// objects of their own named "UThread + <name>" that survive scene loads; owners keep eng::Ref<UThread>.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

class UThread;
using CustomUpdate = std::function<void(UThread&)>;

class UThread : public eng::ComponentBase<UThread> {
public:
    // Creates the task's object in World::Current(); the first call comes in the next frame.
    static UThread* StartThread(CustomUpdate updateFunc, const std::string& threadName);

    // Clears the callback and removes the task's object at the end of the frame; no callback runs after it.
    void End();
    void Pause(bool pause) { isPaused = pause; }
    void ResetTimeLive() { timeLive_ = 0; }
    float timeLive() const { return timeLive_; }
    bool ended() const { return ended_; }

    // While it runs the callback reads as empty here; assigning a new one from inside takes effect next frame.
    CustomUpdate CUpdate;
    bool isPaused = false;

    void Update() override;

private:
    float timeLive_ = 0;
    bool ended_ = false;
};
