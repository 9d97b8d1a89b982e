#include "engine/SkinnedMeshRenderer.h"

namespace eng {

// Copying goes through MeshRenderer's copy, so a copied body also starts on the shared material.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : ComponentBase<SkinnedMeshRenderer, MeshRenderer>(other) {}

}  // namespace eng
