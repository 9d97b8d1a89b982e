#include "engine/MeshRenderer.h"

namespace eng {

namespace {
const Material& DefaultMaterial() {
    static const Material material("Standard");
    return material;
}
}  // namespace

// A copy (an instantiated template) shares the original's material until it asks for its own.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentBase<MeshRenderer>(other), look(other.look), material_(other.material_), ownsMaterial_(false) {}

const Material& MeshRenderer::sharedMaterial() const { return material_ ? *material_ : DefaultMaterial(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        material_ = std::make_shared<Material>(sharedMaterial());
        ownsMaterial_ = true;
    }
    return *material_;
}

}  // namespace eng
