// A small image with per-pixel colour access (the 16 x 16 trace grid and rune images use it).
// Row 0 is the bottom row; pixel (x, y) is element x + width * y.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {

class Texture2D {
public:
    enum class WrapMode { Clamp, Repeat };

    Texture2D() = default;
    // A negative size makes an empty image rather than a huge allocation.
    Texture2D(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    WrapMode wrapMode = WrapMode::Clamp;
    std::string name;

    // Out-of-range coordinates are clamped to the edge, or wrapped around with WrapMode::Repeat.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    const std::vector<Color>& GetPixels() const { return pixels_; }
    void SetPixels(const std::vector<Color>& pixels);  // size must equal width * height
    // Uploads pending pixel writes (a no-op headless; the frontend re-reads the pixels).
    void Apply() { ++version_; }
    unsigned version() const { return version_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
    unsigned version_ = 0;
};

}  // namespace eng
