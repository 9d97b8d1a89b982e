// The outline effect's shader, in software: the pictures on the outline layer are laid into a small depth and
// normal buffer (cut out by their picture's coverage), and a line goes wherever neighbouring samples differ in
// depth or in facing by more than the sheet's thresholds. Pure arithmetic over the world, no SDL.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"
#include "platform/sdl/PictureRaster.h"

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
    // The spans stay valid until the next call.
    const std::vector<OutlineSpan>& Run(const eng::Material& sheet, const eng::World& world,
                                        const eng::Camera& camera, eng::Vec2 shake, int width, int height);

private:
    struct Sample {
        float raw = 0;  // near / depth: 1 at the near plane, 0 far away (nothing drawn)
        eng::Vec3 normal{};
    };
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open, screen pixels
    };

    bool Lay(const eng::MeshRenderer& renderer, const eng::Camera& camera, eng::Vec2 shake, int width, int height);
    const RgbaImage* Coverage(const std::string& look);
    const Sample& At(int x, int y) const;
    void Detect(const eng::Material& sheet, int width, int height);

    const ContentDatabase& content_;
    std::map<std::string, RgbaImage> coverage_;
    Box region_;  // what the buffer covers
    std::vector<Sample> buffer_;
    std::vector<OutlineSpan> spans_;
    std::vector<const eng::MeshRenderer*> outlined_;
    Sample empty_;
};

}  // namespace plat
