// Reads the first touch once per frame and turns one finger's gesture into taps, drag starts, drags and drag
// ends, each delivered to a list of handlers. A gesture that begins over the interface reaches only the handlers
// added as the interface's own: a press on a widget never also acts on the world behind it. Runs first each frame.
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
    // For handlers that belong to the interface (an ingredient carried out of a list): they also hear gestures
    // that begin over a widget. The Remove operations above take them out again.
    void AddInterfaceDragMessage(TouchMessage dragMethod);
    void AddInterfaceBeginDragMessage(TouchMessage beginDragMethod);
    // The current (or last) gesture began with the finger over an interface element.
    bool gestureOverInterface() const { return gestureOverInterface_; }

    // Counters for tools and replays.
    long tapsDispatched = 0;
    long dragsStarted = 0;

    int ExecutionOrder() const override { return -1000; }
    void Update() override;  // the per-frame step

private:
    // Walks `list` as the design says, passing over the world's handlers during a gesture begun over a widget.
    void Dispatch(const std::vector<TouchMessage>& list, const std::vector<TouchMessage>& interfaceOwn,
                  const eng::Touch& touch) const;
    void EndGesture(const eng::Touch& touch);
    void FollowGesture(eng::Touch touch);
    bool MovedFarThisFrame(const eng::Touch& touch) const;

    bool gestureOverInterface_ = false;
    // The handlers of the drag lists that belong to the interface; no tap or drag end of the interface comes here.
    std::vector<TouchMessage> interfaceDrag_, interfaceBeginDrag_;
};
