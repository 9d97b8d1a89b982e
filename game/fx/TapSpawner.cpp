/*
 * Subscribes to taps at start and, for a tap off the interface, turns the screen point into a
 * world point and places a copy of the template there. subscribed_ lets OnDestroy undo only what
 * Start did.
 */
#include "game/fx/TapSpawner.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/runtime/TouchInput.h"

void TapSpawner::Start() {
    // A TouchInput that appears after this start is not picked up.
    if (TouchInput* touch = TouchInput::Instance()) {
        touch->AddTapMessage(TouchMessage::Bind<&TapSpawner::OnTap>(this));
        subscribed_ = true;
    }
}

void TapSpawner::OnDestroy() {
    if (!subscribed_) return;
    if (TouchInput* touch = TouchInput::Instance()) touch->RemoveTapMessage(TouchMessage::Bind<&TapSpawner::OnTap>(this));
}

void TapSpawner::OnTap(eng::Touch tap) {
    const eng::GameObject* original = spawnObject.get();
    eng::Camera* camera = mainCam.get();
    if (!original || !camera) return;
    // The interface keeps its own presses: neither the finger nor the point under it may be on a widget.
    const eng::Input& input = world().input;
    // uiHitTest may be unset, so it is tested before it is called.
    if (input.IsPointerOverUI(tap.fingerId) || (input.uiHitTest && input.uiHitTest(tap.position))) return;
    // The third coordinate is the distance from the camera: a near plane at 0.3 gives 0.4, just
    // far enough not to be clipped.
    const eng::Vec3 point =
        camera->ScreenToWorldPoint({tap.position.x, tap.position.y, camera->nearClipPlane + 0.1f});
    world().Instantiate(*original, point, eng::Quat::Identity(), &camera->gameObject());
}
