// A mesh renderer whose picture follows the object's animation (bodies, eyes on a moving head). To the game
// it is a MeshRenderer: searches for MeshRenderer find it too; SkinnedMeshRenderer asks for this kind only.
#pragma once

#include "engine/MeshRenderer.h"

namespace eng {

class SkinnedMeshRenderer : public ComponentBase<SkinnedMeshRenderer, MeshRenderer> {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);
};

}  // namespace eng
