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

// Handlers may add or remove handlers of the same list while it is walked: the length is read again before
// every call, and each call runs from a copy because an addition can move the list's storage.
void Dispatch(const std::vector<TouchMessage>& list, const eng::Touch& touch) {
    for (size_t i = 0; i < list.size(); ++i) {
        TouchMessage handler = list[i];
        handler(touch);
    }
}

bool IsEnd(eng::TouchPhase phase) { return phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled; }

}  // namespace

void TouchInput::AddTapMessage(TouchMessage tapMethod) { AddUnique(OnTap, tapMethod); }
void TouchInput::AddDragMessage(TouchMessage dragMethod) { AddUnique(OnDrag, dragMethod); }
void TouchInput::AddBeginDragMessage(TouchMessage beginDragMethod) { AddUnique(OnBeginDrag, beginDragMethod); }
void TouchInput::AddEndDragMessage(TouchMessage endDragMethod) { AddUnique(OnEndDrag, endDragMethod); }
void TouchInput::RemoveTapMessage(TouchMessage tapMethod) { RemoveFirst(OnTap, tapMethod); }
void TouchInput::RemoveDragMessage(TouchMessage dragMethod) { RemoveFirst(OnDrag, dragMethod); }
void TouchInput::RemoveBeginDragMessage(TouchMessage beginDragMethod) { RemoveFirst(OnBeginDrag, beginDragMethod); }
void TouchInput::RemoveEndDragMessage(TouchMessage endDragMethod) { RemoveFirst(OnEndDrag, endDragMethod); }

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
        Dispatch(OnTap, touch);
        return;
    }
    Dispatch(OnDrag, touch);
    Dispatch(OnEndDrag, touch);
}

void TouchInput::FollowGesture(eng::Touch touch) {
    const float oldTimer = dragTimer;
    dragTimer += world().time.deltaTime;
    if (dragTimer < dragTime && MovedFarThisFrame(touch)) dragTimer = dragTime;
    if (dragTimer < dragTime) return;
    if (oldTimer < dragTime) {
        touch.phase = eng::TouchPhase::Began;
        ++dragsStarted;
        Dispatch(OnBeginDrag, touch);
    }
    Dispatch(OnDrag, touch);
}

bool TouchInput::MovedFarThisFrame(const eng::Touch& touch) const {
    // Measured against the screen width so that the same flick counts on every screen; a platform that
    // reports no width cannot measure it, and the touch then becomes a drag by time alone.
    const int width = world().input.screenWidth;
    if (width <= 0) return false;
    return touch.deltaPosition.SqrMagnitude() / static_cast<float>(width) > dragDistThreshold;
}
