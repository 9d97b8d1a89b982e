// The outline effect's shader, in software: the pictures on the outline layer are laid into a small depth and
// normal buffer (cut out by their picture's coverage), and a line goes wherever neighbouring samples differ in
// depth or in facing by more than the sheet's thresholds. Pure arithmetic over the world, no SDL.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"

class ContentDatabase;

namespace eng {
class Camera;
class MeshRenderer;
class World;
}  // namespace eng

namespace plat {

// Pixels [x0, x1) of screen row y (rows from the top) that the line covers.
struct OutlineSpan {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
};

class OutlineShader {
public:
    explicit OutlineShader(const ContentDatabase& content) : content_(content) {}

    // Pass 0 of the sheet over a `width` x `height` screen seen by `camera` (jittered by `shake` pixels).
    // The spans stay valid until the next call. A still view of still pictures is worked out once.
    const std::vector<OutlineSpan>& Run(const eng::Material& sheet, const eng::World& world, const eng::Camera& camera,
                                        eng::Vec2 shake, int width, int height);

private:
    struct Sample {
        float raw = 0;  // near / depth: 1 at the near plane, 0 far away (nothing drawn)
        eng::Vec3 normal{};
    };
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open, screen pixels
    };

    bool Lay(const eng::MeshRenderer& renderer, const eng::Camera& camera, eng::Vec2 shake, int width, int height);
    size_t Index(int x, int y) const {
        return static_cast<size_t>(y - region_.y0 + pad_) * static_cast<size_t>(stride_) +
               static_cast<size_t>(x - region_.x0 + pad_);
    }
    void Detect(const eng::Material& sheet, int width, int height);

    // Whether this frame's view, settings and outlined pictures are the last frame's (then so are the spans).
    bool SameAsLast(const eng::Material& sheet, const eng::Camera& camera, eng::Vec2 shake, int width, int height);

    // A picture's coverage: one byte a texel, 255 where it is at least half opaque.
    struct Mask {
        int size = 0;
        std::vector<uint8_t> covered;
    };
    const Mask* Coverage(const std::string& look);

    const ContentDatabase& content_;
    std::map<std::string, Mask> masks_;
    std::vector<float> key_, lastKey_;
    std::vector<std::string> looks_, lastLooks_;
    Box region_;  // what the pictures are laid over
    // The buffer reaches `pad_` pixels past the region on every side, left empty, so that the samples of the
    // edge search never need a bounds check.
    int pad_ = 0;
    int stride_ = 0;
    std::vector<Sample> buffer_;
    std::vector<OutlineSpan> spans_;
    std::vector<const eng::MeshRenderer*> outlined_;
};

}  // namespace plat
