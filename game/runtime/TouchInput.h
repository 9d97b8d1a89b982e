// Reads the first touch once per frame and turns one finger's gesture into taps, drag starts, drags and drag
// ends, each delivered to a list of handlers. Runs before every other component in the frame.
#pragma once

#include <functional>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Input.h"
#include "game/runtime/Singleton.h"

// Handlers get their own copy of the touch record; equal when bound to the same object and method.
using TouchMessage = eng::Delegate<void(eng::Touch)>;

class TouchInput : public Singleton<TouchInput> {
public:
    std::vector<TouchMessage> OnTap;
    std::vector<TouchMessage> OnDrag;
    std::vector<TouchMessage> OnBeginDrag;
    std::vector<TouchMessage> OnEndDrag;
    float dragDistThreshold = 0.1f;
    float dragTime = 0.15f;
    float dragTimer = 0;
    bool touchActive = false;

    void AddTapMessage(TouchMessage tapMethod);
    void AddDragMessage(TouchMessage dragMethod);
    void AddBeginDragMessage(TouchMessage beginDragMethod);
    void AddEndDragMessage(TouchMessage endDragMethod);
    void RemoveTapMessage(TouchMessage tapMethod);
    void RemoveDragMessage(TouchMessage dragMethod);
    void RemoveBeginDragMessage(TouchMessage beginDragMethod);
    void RemoveEndDragMessage(TouchMessage endDragMethod);

    // Counters for tools and replays.
    long tapsDispatched = 0;
    long dragsStarted = 0;

    int ExecutionOrder() const override { return -1000; }
    void Update() override;  // the per-frame step

private:
    void EndGesture(const eng::Touch& touch);
    void FollowGesture(eng::Touch touch);
    bool MovedFarThisFrame(const eng::Touch& touch) const;
};
