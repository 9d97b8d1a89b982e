#include "engine/Texture2D.h"

#include <algorithm>
#include <cassert>

namespace eng {

Color Texture2D::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::Clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(x + width_ * y)];
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(x + width_ * y)] = c;
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
    assert(pixels.size() == pixels_.size() && "Texture2D::SetPixels: pixel count must equal width * height");
    if (pixels.size() == pixels_.size()) pixels_ = pixels;
}

}  // namespace eng
