#include "platform/sdl/OutlineShader.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/catalogue/ContentDatabase.h"
#include "game/fx/PostProcessOutline.h"

namespace plat {

namespace {

// The picture's coverage is read from a small painting of it: its silhouette is all the outline needs.
constexpr int kOutlineCoverageSize = 256;
// Depth differences are compared in hundredths of the reciprocal depth, so the thresholds read as whole numbers.
constexpr float kOutlineDepthUnits = 100;

eng::Vec3 OutlineViewDirection(const eng::Mat4& worldToCamera, eng::Vec3 d) {
    return {worldToCamera.At(0, 0) * d.x + worldToCamera.At(0, 1) * d.y + worldToCamera.At(0, 2) * d.z,
            worldToCamera.At(1, 0) * d.x + worldToCamera.At(1, 1) * d.y + worldToCamera.At(1, 2) * d.z,
            worldToCamera.At(2, 0) * d.x + worldToCamera.At(2, 1) * d.y + worldToCamera.At(2, 2) * d.z};
}

// Whether the picture is at least half opaque at (u, v), v down, its alpha blended between the four nearest
// pixels so that slanted edges stay smooth lines rather than stairs.
bool Covered(const RgbaImage& image, float u, float v) {
    const float fx = u * static_cast<float>(image.width) - 0.5f, fy = v * static_cast<float>(image.height) - 0.5f;
    const int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, image.width - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, image.height - 1);
    const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    const float a = eng::Clamp01(fx - static_cast<float>(x0)), b = eng::Clamp01(fy - static_cast<float>(y0));
    const float top = image.At(x0, y0)[3] * (1 - a) + image.At(x1, y0)[3] * a;
    const float bottom = image.At(x0, y1)[3] * (1 - a) + image.At(x1, y1)[3] * a;
    return top * (1 - b) + bottom * b >= 127.5f;
}

}  // namespace

const RgbaImage* OutlineShader::Coverage(const std::string& look) {
    auto it = coverage_.find(look);
    if (it != coverage_.end()) return it->second.pixels.empty() ? nullptr : &it->second;
    RgbaImage& image = coverage_[look];
    if (const PictureRecipe* recipe = content_.PictureRecipeNamed(look)) {
        RasterOptions options;
        options.width = options.height = kOutlineCoverageSize;
        options.ink = false;
        options.supersample = 1;
        image = PictureRaster::Paint(*recipe, options);
    }
    return image.pixels.empty() ? nullptr : &image;
}

const OutlineShader::Sample& OutlineShader::At(int x, int y) const {
    if (x < region_.x0 || x >= region_.x1 || y < region_.y0 || y >= region_.y1) return empty_;
    const int w = region_.x1 - region_.x0;
    return buffer_[static_cast<size_t>(y - region_.y0) * static_cast<size_t>(w) + static_cast<size_t>(x - region_.x0)];
}

const std::vector<OutlineSpan>& OutlineShader::Run(const eng::Material& sheet, const eng::World& world,
                                                   const eng::Camera& camera, eng::Vec2 shake, int width,
                                                   int height) {
    spans_.clear();
    outlined_.clear();
    if (width <= 0 || height <= 0) return spans_;
    std::vector<eng::MeshRenderer*> renderers;
    world.FindAll<eng::MeshRenderer>(renderers);
    const int reach = static_cast<int>(std::ceil(std::clamp(sheet.GetFloat("_Scale"), 0.0f, 64.0f) * 0.5f)) + 1;
    Box box{width, height, 0, 0};
    for (const eng::MeshRenderer* r : renderers) {
        if (!r->enabled() || r->look.empty() || r->gameObject().layer() != PostProcessOutline::kLayer) continue;
        const eng::Transform& t = r->gameObject().transform();
        bool inFront = false;
        for (eng::Vec2 corner : {eng::Vec2{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
            const eng::Vec3 s = camera.WorldToScreenPoint(t.TransformPoint({corner.x, corner.y, 0}));
            if (s.z <= camera.nearClipPlane) continue;
            inFront = true;
            const float x = s.x + shake.x, y = static_cast<float>(height) - s.y + shake.y;
            box.x0 = std::min(box.x0, static_cast<int>(std::floor(std::max(x, -1.0f))) - reach);
            box.x1 = std::max(box.x1, static_cast<int>(std::ceil(std::min(x, static_cast<float>(width) + 1))) + reach);
            box.y0 = std::min(box.y0, static_cast<int>(std::floor(std::max(y, -1.0f))) - reach);
            box.y1 = std::max(box.y1, static_cast<int>(std::ceil(std::min(y, static_cast<float>(height) + 1))) + reach);
        }
        if (inFront) outlined_.push_back(r);
    }
    region_ = {std::max(0, box.x0), std::max(0, box.y0), std::min(width, box.x1), std::min(height, box.y1)};
    if (outlined_.empty() || region_.x0 >= region_.x1 || region_.y0 >= region_.y1) return spans_;
    buffer_.assign(static_cast<size_t>(region_.x1 - region_.x0) * static_cast<size_t>(region_.y1 - region_.y0),
                   Sample{});
    bool any = false;
    for (const eng::MeshRenderer* r : outlined_) any = Lay(*r, camera, shake, width, height) || any;
    if (any) Detect(sheet, width, height);
    return spans_;
}

// Every buffer pixel whose view ray meets the picture where it is opaque takes its depth and facing, the
// nearest picture winning.
bool OutlineShader::Lay(const eng::MeshRenderer& renderer, const eng::Camera& camera, eng::Vec2 shake, int width,
                        int height) {
    const RgbaImage* cover = Coverage(renderer.look);
    if (!cover) return false;
    const eng::Transform& t = renderer.gameObject().transform();
    const eng::Vec3 origin = t.position();
    const eng::Vec3 ex = t.TransformPoint({1, 0, 0}) - origin, ey = t.TransformPoint({0, 1, 0}) - origin;
    const float exx = eng::Vec3::Dot(ex, ex), eyy = eng::Vec3::Dot(ey, ey);
    const eng::Vec3 facing = eng::Vec3::Cross(ex, ey).Normalized();
    if (exx <= 1e-12f || eyy <= 1e-12f || facing.SqrMagnitude() == 0) return false;

    const eng::Transform& view = camera.transform();
    const eng::Vec3 eye = view.position(), forward = view.forward(), right = view.right(), up = view.up();
    const float focal = static_cast<float>(height) * 0.5f / std::tan(camera.fieldOfView * 0.5f * eng::kDeg2Rad);
    const float near = camera.nearClipPlane;
    const eng::Vec3 toPlane = origin - eye;
    const float planeDistance = eng::Vec3::Dot(toPlane, facing);
    // Seen from either side, the picture faces the camera.
    const eng::Vec3 normal = OutlineViewDirection(camera.worldToCameraMatrix(), planeDistance > 0 ? -facing : facing);
    const float halfW = static_cast<float>(width) * 0.5f, halfH = static_cast<float>(height) * 0.5f;
    const int w = region_.x1 - region_.x0;
    bool laid = false;
    for (int y = region_.y0; y < region_.y1; ++y) {
        // Screen rows run down; the camera's up runs up.
        const float sy = (static_cast<float>(height) - (static_cast<float>(y) + 0.5f) + shake.y - halfH) / focal;
        for (int x = region_.x0; x < region_.x1; ++x) {
            const float sx = (static_cast<float>(x) + 0.5f - shake.x - halfW) / focal;
            // A ray with unit length along forward: its parameter at the hit is the depth.
            const eng::Vec3 ray = forward + right * sx + up * sy;
            const float denom = eng::Vec3::Dot(ray, facing);
            if (std::fabs(denom) < 1e-6f) continue;
            const float depth = planeDistance / denom;
            if (depth <= near) continue;
            const eng::Vec3 local = eye + ray * depth - origin;
            const float u = eng::Vec3::Dot(local, ex) / exx + 0.5f, v = eng::Vec3::Dot(local, ey) / eyy + 0.5f;
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            if (!Covered(*cover, u, 1 - v)) continue;
            Sample& s =
                buffer_[static_cast<size_t>(y - region_.y0) * static_cast<size_t>(w) + static_cast<size_t>(x - region_.x0)];
            const float raw = near / depth;
            if (raw <= s.raw) continue;
            s.raw = raw;
            s.normal = normal;
            laid = true;
        }
    }
    return laid;
}

// Roberts cross over depth and normals. Depth differences are weighed against the sample's own depth, and more
// leniently where the surface turns away from the view ray rebuilt through _ClipToView.
void OutlineShader::Detect(const eng::Material& sheet, int width, int height) {
    const float scale = std::clamp(sheet.GetFloat("_Scale"), 0.0f, 64.0f);
    const int lo = static_cast<int>(std::floor(scale * 0.5f)), hi = static_cast<int>(std::ceil(scale * 0.5f));
    const float depthThreshold = sheet.GetFloat("_DepthThreshold");
    const float normalThreshold = sheet.GetFloat("_NormalThreshold");
    const float depthNormalThreshold = sheet.GetFloat("_DepthNormalThreshold");
    const float depthNormalScale = sheet.GetFloat("_DepthNormalThresholdScale");
    const eng::Mat4 clipToView = sheet.GetMatrix("_ClipToView");
    for (int y = region_.y0; y < region_.y1; ++y) {
        int run = -1;
        const float ndcY = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2 - 1;
        for (int x = region_.x0; x <= region_.x1; ++x) {
            bool edge = false;
            if (x < region_.x1) {
                const Sample& s0 = At(x - lo, y + lo);  // bottom left
                const Sample& s1 = At(x + hi, y - hi);  // top right
                const Sample& s2 = At(x + hi, y + lo);  // bottom right
                const Sample& s3 = At(x - lo, y - hi);  // top left
                if (s0.raw > 0 || s1.raw > 0 || s2.raw > 0 || s3.raw > 0) {
                    const eng::Vec3 n10 = s1.normal - s0.normal, n32 = s3.normal - s2.normal;
                    const float normalEdge = std::sqrt(eng::Vec3::Dot(n10, n10) + eng::Vec3::Dot(n32, n32));
                    const float ndcX = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2 - 1;
                    const float cx = clipToView.At(0, 0) * ndcX + clipToView.At(0, 1) * ndcY + clipToView.At(0, 2) +
                                     clipToView.At(0, 3);
                    const float cy = clipToView.At(1, 0) * ndcX + clipToView.At(1, 1) * ndcY + clipToView.At(1, 2) +
                                     clipToView.At(1, 3);
                    const float cz = clipToView.At(2, 0) * ndcX + clipToView.At(2, 1) * ndcY + clipToView.At(2, 2) +
                                     clipToView.At(2, 3);
                    const float cw = clipToView.At(3, 0) * ndcX + clipToView.At(3, 1) * ndcY + clipToView.At(3, 2) +
                                     clipToView.At(3, 3);
                    const float k = std::fabs(cw) > 1e-12f ? 1 / cw : 1.0f;
                    const eng::Vec3 viewRay = eng::Vec3{cx * k, cy * k, cz * k}.Normalized();
                    const float turn = 1 - eng::Vec3::Dot(s0.normal, -viewRay);
                    const float turned = depthNormalThreshold < 1
                                             ? eng::Clamp01((turn - depthNormalThreshold) / (1 - depthNormalThreshold))
                                             : 0.0f;
                    const float threshold = depthThreshold * s0.raw * (1 + turned * depthNormalScale);
                    const float d10 = s1.raw - s0.raw, d32 = s3.raw - s2.raw;
                    const float depthEdge = std::sqrt(d10 * d10 + d32 * d32) * kOutlineDepthUnits;
                    edge = depthEdge > threshold || normalEdge > normalThreshold;
                }
            }
            if (edge && run < 0) run = x;
            if (!edge && run >= 0) {
                spans_.push_back({y, run, x});
                run = -1;
            }
        }
    }
}

}  // namespace plat
