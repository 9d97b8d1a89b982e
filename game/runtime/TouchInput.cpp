#include "game/runtime/TouchInput.h"

#include <algorithm>

#include "engine/World.h"
#include "game/runtime/Implementer.h"
#include "game/runtime/InterfaceTouchFilter.h"

namespace {

void AddUnique(std::vector<TouchMessage>& list, const TouchMessage& handler) {
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void RemoveFirst(std::vector<TouchMessage>& list, const TouchMessage& handler) {
    auto it = std::find(list.begin(), list.end(), handler);
    if (it != list.end()) list.erase(it);
}

const std::vector<TouchMessage> kNone;

bool Holds(const std::vector<TouchMessage>& list, const TouchMessage& handler) {
    return std::find(list.begin(), list.end(), handler) != list.end();
}

bool IsEnd(eng::TouchPhase phase) { return phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled; }

}  // namespace

void TouchInput::AddTapMessage(TouchMessage tapMethod) { AddUnique(OnTap, tapMethod); }
void TouchInput::AddDragMessage(TouchMessage dragMethod) { AddUnique(OnDrag, dragMethod); }
void TouchInput::AddBeginDragMessage(TouchMessage beginDragMethod) { AddUnique(OnBeginDrag, beginDragMethod); }
void TouchInput::AddEndDragMessage(TouchMessage endDragMethod) { AddUnique(OnEndDrag, endDragMethod); }
void TouchInput::RemoveTapMessage(TouchMessage tapMethod) { RemoveFirst(OnTap, tapMethod); }
void TouchInput::RemoveDragMessage(TouchMessage dragMethod) {
    RemoveFirst(OnDrag, dragMethod);
    RemoveFirst(interfaceDrag_, dragMethod);
}
void TouchInput::RemoveBeginDragMessage(TouchMessage beginDragMethod) {
    RemoveFirst(OnBeginDrag, beginDragMethod);
    RemoveFirst(interfaceBeginDrag_, beginDragMethod);
}
void TouchInput::RemoveEndDragMessage(TouchMessage endDragMethod) { RemoveFirst(OnEndDrag, endDragMethod); }

void TouchInput::AddInterfaceDragMessage(TouchMessage dragMethod) {
    AddDragMessage(dragMethod);
    AddUnique(interfaceDrag_, dragMethod);
}
void TouchInput::AddInterfaceBeginDragMessage(TouchMessage beginDragMethod) {
    AddBeginDragMessage(beginDragMethod);
    AddUnique(interfaceBeginDrag_, beginDragMethod);
}

// Handlers may add or remove handlers of the same list while it is walked: the length is read again before
// every call, and each call runs from a copy because an addition can move the list's storage.
void TouchInput::Dispatch(const std::vector<TouchMessage>& list, const std::vector<TouchMessage>& interfaceOwn,
                          const eng::Touch& touch) const {
    for (size_t i = 0; i < list.size(); ++i) {
        TouchMessage handler = list[i];
        if (gestureOverInterface_ && !Holds(interfaceOwn, handler)) continue;
        handler(touch);
    }
}

void TouchInput::Update() {
    const eng::Input& input = world().input;
    // A frame without any finger reads as a cancel at the origin, so a gesture whose end was never seen
    // (lifted over the interface in the dungeon) still ends.
    eng::Touch touch{};
    touch.phase = eng::TouchPhase::Canceled;
    if (input.touchCount() > 0) {
        touch = input.GetTouch(0);
        // In the dungeon, a finger on a slot or button is no tap or trace.
        if (input.IsPointerOverUI(touch.fingerId))
            if (const auto* filter = Implementer<InterfaceTouchFilter>::Find(); filter && filter->InterfaceKeepsTouch())
                return;
    }

    if (touch.phase == eng::TouchPhase::Began) {
        touchActive = true;
        dragTimer = 0;
        // Decided where the finger went down: a drag that starts on the world and crosses a widget stays the
        // world's, and one that starts on a widget never reaches the world.
        gestureOverInterface_ = input.IsPointerOverUI(touch.fingerId);
    } else if (!touchActive) {
        return;
    }

    if (IsEnd(touch.phase)) {
        EndGesture(touch);
        return;
    }
    FollowGesture(touch);
}

void TouchInput::EndGesture(const eng::Touch& touch) {
    touchActive = false;
    if (dragTimer <= dragTime) {
        ++tapsDispatched;
        Dispatch(OnTap, kNone, touch);
        return;
    }
    Dispatch(OnDrag, interfaceDrag_, touch);
    Dispatch(OnEndDrag, kNone, touch);
}

void TouchInput::FollowGesture(eng::Touch touch) {
    const float oldTimer = dragTimer;
    dragTimer += world().time.deltaTime;
    if (dragTimer < dragTime && MovedFarThisFrame(touch)) dragTimer = dragTime;
    if (dragTimer < dragTime) return;
    if (oldTimer < dragTime) {
        touch.phase = eng::TouchPhase::Began;
        ++dragsStarted;
        Dispatch(OnBeginDrag, interfaceBeginDrag_, touch);
    }
    Dispatch(OnDrag, interfaceDrag_, touch);
}

bool TouchInput::MovedFarThisFrame(const eng::Touch& touch) const {
    // Measured against the screen width so that the same flick counts on every screen; a platform that
    // reports no width cannot measure it, and the touch then becomes a drag by time alone.
    const int width = world().input.screenWidth;
    if (width <= 0) return false;
    return touch.deltaPosition.SqrMagnitude() / static_cast<float>(width) > dragDistThreshold;
}
