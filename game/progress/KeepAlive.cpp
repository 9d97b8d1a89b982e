/*
 * Awake applies both settings; the frame rate holds for the whole world, not just this object.
 */
#include "game/progress/KeepAlive.h"

#include "engine/GameObject.h"
#include "engine/World.h"

void KeepAlive::Awake() {
    world().DontDestroyOnLoad(&gameObject());
    world().time.targetFrameRate = kTargetFrameRate;
}
