// A spark where the screen is tapped: each tap that is not on the interface places a copy of `spawnObject`
// just beyond the camera's near plane under the finger, as a child of the camera so it stays where it was seen.
#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"

class TapSpawner : public eng::ComponentBase<TapSpawner> {
public:
    eng::Ref<eng::Camera> mainCam;
    eng::ObjRef spawnObject;  // a template

    void Start() override;
    void OnDestroy() override;
    void OnTap(eng::Touch tap);

private:
    bool subscribed_ = false;
};
