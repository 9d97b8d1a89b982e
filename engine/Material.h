// A material: a shader name plus named colour, float, matrix, texture and texture-offset properties.
// Renderers own an instance each (so one object's flash does not tint another); templates share by copy.
#pragma once

#include <map>
#include <string>

#include "engine/Math.h"

namespace eng {

class Texture2D;

class Material {
public:
    Material() = default;
    explicit Material(std::string shader) : shader(std::move(shader)) {}

    std::string shader = "Standard";
    std::string name;

    // The main colour is the property "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }

    bool HasProperty(const std::string& name) const;
    Color GetColor(const std::string& name) const;  // white when unset
    void SetColor(const std::string& name, Color c) { colors_[name] = c; }
    float GetFloat(const std::string& name) const;  // 0 when unset
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    Vec2 GetTextureOffset(const std::string& name) const;
    void SetTextureOffset(const std::string& name, Vec2 offset) { offsets_[name] = offset; }
    Vec2 GetTextureScale(const std::string& name) const;  // (1, 1) when unset
    void SetTextureScale(const std::string& name, Vec2 scale) { scales_[name] = scale; }
    Mat4 GetMatrix(const std::string& name) const;  // identity when unset
    void SetMatrix(const std::string& name, const Mat4& m) { matrices_[name] = m; }
    const Texture2D* GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, const Texture2D* texture) { textures_[name] = texture; }

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vec2> offsets_;
    std::map<std::string, Vec2> scales_;
    std::map<std::string, Mat4> matrices_;
    std::map<std::string, const Texture2D*> textures_;
};

}  // namespace eng
