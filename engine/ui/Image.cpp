/*
 * Keeps a picture's material shared until a caller wants to change it, and cuts its rectangle down
 * to the filled part. The ownership flag, not the pointer, decides whether material() must copy
 * first.
 */
#include "engine/ui/Image.h"

namespace eng {

namespace {
const Material& DefaultUIMaterial() {
    static const Material material("UI/Default");
    return material;
}
}  // namespace

// A copy shares the original's material until it asks for its own.
Image::Image(const Image& other)
    : ComponentBase<Image>(other),
      sprite(other.sprite),
      color(other.color),
      raycastTarget(other.raycastTarget),
      fillMethod(other.fillMethod),
      fillOrigin(other.fillOrigin),
      fillClockwise(other.fillClockwise),
      material_(other.material_),
      ownsMaterial_(false),
      fillAmount_(other.fillAmount_) {}

const Material& Image::sharedMaterial() const { return material_ ? *material_ : DefaultUIMaterial(); }

void Image::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // Cleared so that the next material() call copies the given material instead of handing out
    // the shared one for editing.
    ownsMaterial_ = false;
}

Material& Image::material() {
    if (!ownsMaterial_) {
        // Going through sharedMaterial() lets an image with no material copy the default.
        material_ = std::make_shared<Material>(sharedMaterial());
        ownsMaterial_ = true;
    }
    return *material_;
}

Rect Image::FilledRect(const Rect& rect) const {
    Rect r = rect;
    if (fillMethod == FillMethod::Horizontal) {
        r.width = rect.width * fillAmount_;
        // Width 200 from x 0 at fill 0.25 leaves width 50 at x 150, keeping the right edge fixed.
        if (fillOrigin == OriginRight) r.x = rect.x + rect.width - r.width;
    } else if (fillMethod == FillMethod::Vertical) {
        r.height = rect.height * fillAmount_;
        if (fillOrigin == OriginTop) r.y = rect.y + rect.height - r.height;
    }
    return r;
}

}  // namespace eng
