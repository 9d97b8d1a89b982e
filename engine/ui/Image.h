// A user-interface picture: sprite, colour, optional fill (vertical, horizontal, radial) and a material.
// material() gives this image its own copy of the shared material on first use, so tinting one never tints others.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Image final : public ComponentBase<Image> {
public:
    enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 4 };
    // Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial360: Bottom 0, Right 1, Top 2, Left 3.
    enum FillOrigin { OriginBottom = 0, OriginLeft = 0, OriginRight = 1, OriginTop = 1 };

    Image() = default;
    Image(const Image& other);
    Image& operator=(const Image&) = delete;

    const Sprite* sprite = nullptr;
    Color color = Color::White();
    bool raycastTarget = true;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

    // The material shared with other images (a default UI material when none was given).
    const Material& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This image's own material: copied from the shared one the first time it is asked for.
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

    // The part of `rect` that a vertical or horizontal fill shows; the whole rect otherwise
    // (a radial fill is drawn by angle, from fillAmount).
    Rect FilledRect(const Rect& rect) const;

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    float fillAmount_ = 1.0f;
};

}  // namespace eng
