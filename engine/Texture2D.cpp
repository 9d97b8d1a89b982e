/*
 * Keeps the pixels row by row in one vector and brings coordinates into range before indexing it.
 * Reads clamp or wrap stray coordinates, while writes drop them.
 */
#include "engine/Texture2D.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {
int Wrap(int v, int size) {
    // The remainder takes the sign of v: with size 16, -1 stays -1 here and becomes 15 below.
    int m = v % size;
    return m < 0 ? m + size : m;
}
}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

Color Texture2D::GetPixel(int x, int y) const {
    // An empty image has no edge to clamp to, and wrapping would divide by zero.
    if (pixels_.empty()) return Color::Clear();
    if (wrapMode == WrapMode::Repeat) {
        x = Wrap(x, width_);
        y = Wrap(y, height_);
    } else {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
    }
    return pixels_[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)];
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)] = c;
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
    assert(pixels.size() == pixels_.size() && "Texture2D::SetPixels: pixel count must equal width * height");
    if (pixels.size() == pixels_.size()) pixels_ = pixels;
}

}  // namespace eng
