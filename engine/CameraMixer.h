// Blends child cameras by weight into the camera on its own object: position, rotation and field of view are
// the weighted mean of the children's. With no weight anywhere it shows the child of highest priority.
// Runs after the game's updates, so a weight set this frame is seen this frame.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {

class Camera;

class CameraMixer : public ComponentBase<CameraMixer> {
public:
    // Objects carrying a Camera (not the main one): the views being blended.
    std::vector<ObjRef> ChildCameras;

    int childCount() const { return static_cast<int>(ChildCameras.size()); }
    float GetWeight(int child) const;
    void SetWeight(int child, float weight);  // kept to 0..1; a child outside the list is ignored
    void SetPriority(int child, int priority);

    // Moves the own camera to the blend at once.
    void Apply();

    int ExecutionOrder() const override { return 900; }
    void Update() override { Apply(); }

private:
    void Grow();
    std::vector<float> weights_;
    std::vector<int> priorities_;
};

}  // namespace eng
