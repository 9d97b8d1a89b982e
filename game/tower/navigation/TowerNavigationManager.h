// The tower's camera: it rides a rail round the room under the player's drags (with a short coast), and a tap on
// a navigation spot blends over to that station's own camera and then shows the station's menu. Leaving a
// station (station 0) blends back to the rail, placed where it faces the station just left. While a station is
// shown the touch handlers are removed, so taps and drags there never move the rail.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Input.h"
#include "engine/Ref.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"

namespace eng {
class Camera;
class CameraMixer;
class RailCart;
}  // namespace eng

class TowerNavigationManager : public Singleton<TowerNavigationManager> {
public:
    eng::ObjRef NextCameraTarget;  // the object whose transform is the target
    eng::ObjRef CurrentCameraTarget;
    eng::ObjRef UIToActivate;
    eng::Ref<eng::Camera> ActiveCamera;
    bool ReverseCamera = false;
    eng::Ref<eng::Camera> cam;
    float TransitionTime = 1;
    float TransitionTimer = 0;
    float WaitBeforeMenuTime = 0.1f;
    float WaitTimer = 0;
    eng::Ref<eng::RailCart> MainCameraDolly;
    float CurrentDollyPosition = 0;
    float DollySpeed = 0.25f;
    float InertiaTime = 0.25f;
    float CurrentInertiaValue = 0;
    eng::Ref<eng::CameraMixer> MixingCamera;
    int32_t CurrentCameraIndex = 0;
    int32_t ActiveCameraIndex = 0;
    std::vector<eng::ObjRef> NavigationSpots;
    std::vector<float> CameraPositions;
    std::vector<eng::ObjRef> MenuObjects;
    std::vector<eng::Ref<eng::Camera>> VirtualCameras;

    // The tutorial runner's leave actions: run whatever waits for the player to leave a station and answer
    // whether anything did (it then sends the camera on itself). Bound to the scene's runner at start.
    std::function<bool()> RunOnLeave;
    // Opens a station's own screen once its camera has arrived (after the station's menu object is shown).
    std::function<void(int32_t station)> OpenStation;

    void TransitionToCamera(int32_t CameraIndex);
    void AddMessages();
    void RemoveMessages();
    void ActivateNavigationPoints();
    void DeactivateNavigationPoints();

    void TapLocation(eng::Touch tap);
    void DragInput(eng::Touch drag);
    void ONDragEnd(eng::Touch drag);

    // A blend is running (or its wait before the menu).
    bool InTransition() const { return transition_.Running(); }
    // Puts the rail cart at `railPosition`, kept on the rail (tools, the arrows' glide).
    void PlaceCart(float railPosition);

    void Start() override;
    void OnDestroy() override;

private:
    void SmoothTransition(UThread& self);
    void DragInertia(UThread& self);
    void SetSpots(bool active);
    void ConnectTutorial();

    TaskRef transition_;
};
