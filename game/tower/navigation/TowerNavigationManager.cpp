/*
 * Switches the tower view between a cart that drags move along a rail and station cameras picked
 * by a tap. TransitionToCamera sets the target index, resets the timers and starts one blend task,
 * and SmoothTransition works through fade, wait and arrival over repeated calls.
 * CurrentCameraIndex names the view being entered and ActiveCameraIndex the one being left; they
 * are equal once the fade is over. The spots are hidden when a transition begins and shown again
 * when a return to the rail completes.
 */
#include "game/tower/navigation/TowerNavigationManager.h"

#include "engine/Camera.h"
#include "engine/CameraMixer.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/RailCart.h"
#include "engine/World.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/runtime/TouchInput.h"
#include "game/tower/navigation/NavigationSpot.h"
#include "game/ui/Tutorial.h"

namespace {

constexpr float kTapRayLength = 100;

// An index outside the list gives null, so a station without a menu object just has nothing to
// show.
eng::GameObject* At(const std::vector<eng::ObjRef>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace

void TowerNavigationManager::Start() {
    PlaceCart(CurrentDollyPosition);
    ActiveCameraIndex = 0;
    AddMessages();
    ConnectTutorial();
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) {
        eng::Ref<TowerNavigationManager> self = this;
        // The hook captures a Ref instead of a bare pointer, so it can be asked after this manager
        // has gone and then answers false.
        profile->hooks.NavigationExists = [self] { return self.get() != nullptr; };
        profile->hooks.SetNavigationPoints = IfOwnerLives(this, &TowerNavigationManager::SetSpots);
        if (profile->IsInitialized) ActivateNavigationPoints();
    }
}

// The tutorial's after-actions steer this camera, and what waits for the player to leave a station runs instead
// of the return to the rail. A hook set before (a tool's own) is kept.
void TowerNavigationManager::ConnectTutorial() {
    Tutorial* tutorial = Tutorial::Instance();
    if (!tutorial) return;
    tutorial->TransitionToCamera = IfOwnerLives(this, &TowerNavigationManager::TransitionToCamera);
    if (RunOnLeave) return;
    eng::Ref<Tutorial> runner(tutorial);
    RunOnLeave = [runner] {
        Tutorial* t = runner.get();
        return t && t->RunLeaveActions();
    };
}

void TowerNavigationManager::OnDestroy() {
    if (TouchInput::Exists()) RemoveMessages();
}

void TowerNavigationManager::AddMessages() {
    TouchInput* input = TouchInput::Instance();
    if (!input) return;
    // Adding twice would move the rail twice per drag: the lists take each handler once.
    RemoveMessages();
    input->AddTapMessage(TouchMessage::Bind<&TowerNavigationManager::TapLocation>(this));
    input->AddDragMessage(TouchMessage::Bind<&TowerNavigationManager::DragInput>(this));
    input->AddEndDragMessage(TouchMessage::Bind<&TowerNavigationManager::ONDragEnd>(this));
}

void TowerNavigationManager::RemoveMessages() {
    TouchInput* input = TouchInput::Instance();
    if (!input) return;
    // Bind makes a fresh message here, so removal relies on two messages bound to the same method
    // and object comparing equal.
    input->RemoveTapMessage(TouchMessage::Bind<&TowerNavigationManager::TapLocation>(this));
    input->RemoveDragMessage(TouchMessage::Bind<&TowerNavigationManager::DragInput>(this));
    input->RemoveEndDragMessage(TouchMessage::Bind<&TowerNavigationManager::ONDragEnd>(this));
}

void TowerNavigationManager::SetSpots(bool active) {
    for (const eng::ObjRef& spot : NavigationSpots)
        if (eng::GameObject* o = spot.get()) o->SetActive(active);
}

void TowerNavigationManager::ActivateNavigationPoints() { SetSpots(true); }
void TowerNavigationManager::DeactivateNavigationPoints() { SetSpots(false); }

void TowerNavigationManager::PlaceCart(float railPosition) {
    eng::RailCart* cart = MainCameraDolly.get();
    // The clamped value is what gets stored, so dragging on at the end of the rail builds up no
    // hidden distance that a drag back would first have to undo. Without a cart the number is kept
    // as given.
    CurrentDollyPosition = cart ? cart->ClampToPath(railPosition) : railPosition;
    if (cart) cart->SetPosition(CurrentDollyPosition);
}

void TowerNavigationManager::TapLocation(eng::Touch tap) {
    eng::Camera* camera = cam.get();
    if (!camera) return;
    eng::RaycastHit hit;
    if (!eng::Raycast(camera->ScreenPointToRay(tap.position), hit, kTapRayLength, NavigationSpot::kLayer)) return;
    if (const NavigationSpot* spot = hit.collider->gameObject().GetComponent<NavigationSpot>())
        TransitionToCamera(spot->NavigationIndex);
}

void TowerNavigationManager::DragInput(eng::Touch drag) {
    const float dx = drag.deltaPosition.x;
    // A drag event without sideways movement leaves the last speed in place, so a finger that
    // pauses for one event before lifting still coasts. At a DollySpeed of 0.25 a movement of 8
    // gives a step of 2.
    if (dx != 0) CurrentInertiaValue = dx * DollySpeed;
    PlaceCart(CurrentDollyPosition + dx * DollySpeed);
}

void TowerNavigationManager::ONDragEnd(eng::Touch /*drag*/) {
    UThread::StartThread(WhileOwnerLives(this, &TowerNavigationManager::DragInertia), "default");
}

void TowerNavigationManager::DragInertia(UThread& self) {
    const float t = self.timeLive();
    // The test for a zero InertiaTime must come before the division below. With 0.25 s and a
    // starting step of 2, the step has shrunk to 1 after 0.125 s.
    if (t >= InertiaTime || InertiaTime <= 0) return self.End();
    PlaceCart(CurrentDollyPosition + eng::Lerp(CurrentInertiaValue, 0, t / InertiaTime));
}

void TowerNavigationManager::TransitionToCamera(int32_t CameraIndex) {
    DeactivateNavigationPoints();
    if (CameraIndex != 0) {
        CurrentCameraIndex = CameraIndex;
        ReverseCamera = false;
        RemoveMessages();
    } else {
        // A leave action that ran ends the call here, with the spots already hidden but the
        // indices, cart and touch handlers untouched, so CurrentCameraIndex still names the
        // station.
        if (RunOnLeave && RunOnLeave()) return;
        ReverseCamera = true;
        // The cart is moved while CurrentCameraIndex still holds the station being left, since
        // that index picks the rail position; clearing it first would always look up entry 0.
        if (CurrentCameraIndex >= 0 && static_cast<size_t>(CurrentCameraIndex) < CameraPositions.size())
            PlaceCart(CameraPositions[static_cast<size_t>(CurrentCameraIndex)]);
        CurrentCameraIndex = 0;
        AddMessages();
    }
    // The rail's own object goes for either direction. On a return it is also UIToActivate, so it
    // comes back only when the blend is done.
    if (eng::GameObject* rail = At(MenuObjects, 0)) rail->SetActive(false);
    UIToActivate = At(MenuObjects, CameraIndex);
    WaitTimer = 0;
    TransitionTimer = 0;
    // A second blend started before the first ended would advance the same timers twice a frame.
    transition_.End();
    transition_ = UThread::StartThread(WhileOwnerLives(this, &TowerNavigationManager::SmoothTransition), "Transition");
}

void TowerNavigationManager::SmoothTransition(UThread& self) {
    eng::CameraMixer* mixer = MixingCamera.get();
    if (TransitionTimer < TransitionTime) {
        // The timer advances before the share is worked out, so the last fading call reaches t = 1
        // and leaves the weights at exactly 1 and 0.
        TransitionTimer += world().time.deltaTime;
        const float t = TransitionTime > 0 ? eng::Clamp01(TransitionTimer / TransitionTime) : 1.0f;
        if (mixer) {
            mixer->SetWeight(CurrentCameraIndex, t);
            // When both indices are the same, this fade-out would overwrite the weight just set
            // for the incoming camera.
            if (ActiveCameraIndex != CurrentCameraIndex) mixer->SetWeight(ActiveCameraIndex, eng::Lerp(1, 0, t));
            if (t >= 1) mixer->SetPriority(ActiveCameraIndex, 0);
        }
        return;
    }
    // Updated only after the fade, because until then this index tells which camera to fade out.
    ActiveCameraIndex = CurrentCameraIndex;
    // Only the way to a station waits. With 0.1 s and frames of 0.04 s the timer reads 0.04, 0.08,
    // then 0.12, and that third call goes on to show the menu.
    if (!ReverseCamera && WaitTimer < WaitBeforeMenuTime) {
        WaitTimer += world().time.deltaTime;
        if (WaitTimer < WaitBeforeMenuTime) return;
    }
    CurrentCameraTarget = NextCameraTarget;
    if (eng::GameObject* menu = UIToActivate.get()) menu->SetActive(true);
    if (ReverseCamera)
        ActivateNavigationPoints();
    else if (OpenStation)
        OpenStation(CurrentCameraIndex);
    // OpenStation may itself have called TransitionToCamera, and transition_ then holds the new
    // blend. Ending self rather than transition_ leaves that one running.
    self.End();
}
