/*
 * Works out the rotation afresh each frame from the one captured in Awake, so turns do not add up.
 */
#include "game/fx/CopyRotation.h"

#include "engine/GameObject.h"

void CopyRotation::Awake() { originalRotation = transform().rotation(); }

void CopyRotation::Update() {
    const eng::GameObject* followed = target.get();
    if (!followed) return;
    // The last argument is originalRotation's share: weight 1 gives 0, the target's rotation
    // alone; weight 0.25 gives 0.75.
    const eng::Quat toward = eng::Quat::Slerp(followed->transform().rotation(), originalRotation, 1 - weight);
    transform().SetRotation((originalRotation * toward).Normalized());
}
