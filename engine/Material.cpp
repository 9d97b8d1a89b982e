/*
 * Looks properties up by exact name in one map per kind, so one name can hold a colour and a float
 * independently. The getters never insert: reading an unset name gives a neutral default and
 * leaves HasProperty false.
 */
#include "engine/Material.h"

namespace eng {

bool Material::HasProperty(const std::string& n) const {
    return colors_.count(n) || floats_.count(n) || offsets_.count(n) || scales_.count(n) || matrices_.count(n) ||
           textures_.count(n);
}

Color Material::GetColor(const std::string& n) const {
    auto it = colors_.find(n);
    return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}

Vec2 Material::GetTextureOffset(const std::string& n) const {
    auto it = offsets_.find(n);
    return it == offsets_.end() ? Vec2{} : it->second;
}

Vec2 Material::GetTextureScale(const std::string& n) const {
    auto it = scales_.find(n);
    return it == scales_.end() ? Vec2{1, 1} : it->second;
}

Mat4 Material::GetMatrix(const std::string& n) const {
    auto it = matrices_.find(n);
    return it == matrices_.end() ? Mat4::Identity() : it->second;
}

// Null means either an unset name or a texture set to null; HasProperty is true for the latter.
const Texture2D* Material::GetTexture(const std::string& n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second;
}

}  // namespace eng
