// Draws its object as a picture recipe (`look`) tinted by a material. The shared material may serve many
// renderers; material() gives this renderer its own copy on first use, so one enemy's flash never tints another.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Material.h"

namespace eng {

class MeshRenderer : public ComponentBase<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);
    MeshRenderer& operator=(const MeshRenderer&) = delete;

    std::string look;  // the picture recipe the frontend draws for this object

    // The material shared with other renderers (a default one when none was given). Once this renderer has
    // its own copy, that copy is what it shares.
    const Material& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: copied from the shared one the first time it is asked for.
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};

}  // namespace eng
