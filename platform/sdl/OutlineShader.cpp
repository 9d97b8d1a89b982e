/*
 * Turns the pictures on the outline layer into horizontal runs of pixels to be inked, in two
 * stages. Run gathers the pictures, narrows the work to a screen box around them and asks
 * SameAsLast whether the previous spans still hold. If not, Lay casts a ray per pixel onto each
 * picture's plane and keeps the nearest hit in buffer_, then Detect compares four samples around
 * each pixel and writes spans_. Both stages share region_, pad_ and stride_, so Run must set these
 * and size buffer_ before calling either.
 */
#include "platform/sdl/OutlineShader.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/fx/PostProcessOutline.h"
#include "platform/sdl/PictureRaster.h"

namespace plat {

namespace {

// The picture's coverage is read from a painting of it fine enough that a texel is under a pixel on the phone.
constexpr int kOutlineCoverageSize = 512;
// Depth differences are compared in hundredths of the reciprocal depth, so the thresholds read as whole numbers.
constexpr float kOutlineDepthUnits = 100;

// Uses just the upper three by three part of the matrix, so the camera's position doesn't enter: a
// direction turns with the view but doesn't move with it.
eng::Vec3 OutlineViewDirection(const eng::Mat4& worldToCamera, eng::Vec3 d) {
    return {worldToCamera.At(0, 0) * d.x + worldToCamera.At(0, 1) * d.y + worldToCamera.At(0, 2) * d.z,
            worldToCamera.At(1, 0) * d.x + worldToCamera.At(1, 1) * d.y + worldToCamera.At(1, 2) * d.z,
            worldToCamera.At(2, 0) * d.x + worldToCamera.At(2, 1) * d.y + worldToCamera.At(2, 2) * d.z};
}

}  // namespace

// Paints a look once and keeps its mask. The map entry is made before the recipe is looked up, so
// a name without a recipe leaves an empty mask behind and later calls return null without asking
// the content again. The returned pointer stays good while other looks are added, because std::map
// doesn't move its entries.
const OutlineShader::Mask* OutlineShader::Coverage(const std::string& look) {
    auto it = masks_.find(look);
    if (it != masks_.end()) return it->second.covered.empty() ? nullptr : &it->second;
    Mask& mask = masks_[look];
    if (const PictureRecipe* recipe = content_.PictureRecipeNamed(look)) {
        RasterOptions options;
        options.width = options.height = kOutlineCoverageSize;
        // Ink recolours covered samples and leaves their alpha alone, so the mask comes out the
        // same without it.
        options.ink = false;
        options.supersample = 1;
        const RgbaImage image = PictureRaster::Paint(*recipe, options);
        mask.size = kOutlineCoverageSize;
        mask.covered.resize(static_cast<size_t>(mask.size) * static_cast<size_t>(mask.size));
        for (int y = 0; y < mask.size; ++y)
            for (int x = 0; x < mask.size; ++x)
                mask.covered[static_cast<size_t>(y * mask.size + x)] = image.At(x, y)[3] >= 128 ? 255 : 0;
    }
    return mask.covered.empty() ? nullptr : &mask;
}

// Packs the view, the sheet's numbers and each picture's placing into one list of floats and
// compares it exactly: the slightest movement counts as a change, and a not-a-number makes the
// lists unequal, so that frame is worked out anew. Swapping the lists reuses their memory. A false
// answer has already recorded this frame as the last one, so Run must then go on to rebuild
// spans_.
bool OutlineShader::SameAsLast(const eng::Material& sheet, const eng::Camera& camera, eng::Vec2 shake, int width,
                               int height) {
    key_.clear();
    looks_.clear();
    const eng::Transform& view = camera.transform();
    const eng::Vec3 eye = view.position();
    const eng::Quat turn = view.rotation();
    key_.insert(key_.end(),
                {eye.x, eye.y, eye.z, turn.x, turn.y, turn.z, turn.w, camera.fieldOfView, camera.nearClipPlane, shake.x,
                 shake.y, static_cast<float>(width), static_cast<float>(height)});
    for (const auto& [name, value] : sheet.floats()) key_.push_back(value);
    for (const eng::MeshRenderer* r : outlined_) {
        const eng::Transform& t = r->gameObject().transform();
        const eng::Vec3 p = t.position(), sc = t.lossyScale();
        const eng::Quat q = t.rotation();
        key_.insert(key_.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, sc.x, sc.y, sc.z});
        // A picture can change its look while standing still, which the numbers alone wouldn't
        // show.
        looks_.push_back(r->look);
    }
    const bool same = key_ == lastKey_ && looks_ == lastLooks_;
    std::swap(key_, lastKey_);
    std::swap(looks_, lastLooks_);
    return same;
}

const std::vector<OutlineSpan>& OutlineShader::Run(const eng::Material& sheet, const eng::World& world,
                                                   const eng::Camera& camera, eng::Vec2 shake, int width, int height) {
    outlined_.clear();
    if (width <= 0 || height <= 0) {
        spans_.clear();
        return spans_;
    }
    std::vector<eng::MeshRenderer*> renderers;
    world.FindAll<eng::MeshRenderer>(renderers);
    // How far a line can lie from the picture that causes it: Detect samples up to half of _Scale
    // away, rounded up, and one pixel is added. A scale of 3 gives 2 + 1 = 3, and the clamp to 64
    // caps it at 33.
    const int reach = static_cast<int>(std::ceil(std::clamp(sheet.GetFloat("_Scale"), 0.0f, 64.0f) * 0.5f)) + 1;
    // Starts inside out, left beyond right, so corners can only widen it and a screen without
    // pictures gives an empty region.
    Box box{width, height, 0, 0};
    for (const eng::MeshRenderer* r : renderers) {
        if (!r->enabled() || r->look.empty() || r->gameObject().layer() != PostProcessOutline::kLayer) continue;
        const eng::Transform& t = r->gameObject().transform();
        bool inFront = false, whole = false;
        for (eng::Vec2 corner : {eng::Vec2{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
            const eng::Vec3 s = camera.WorldToScreenPoint(t.TransformPoint({corner.x, corner.y, 0}));
            // Screen points count y from the bottom while spans count rows from the top, hence the
            // flip. Lay undoes the same flip and shake when it aims its rays, so the two must
            // change together.
            const float x = s.x + shake.x, y = static_cast<float>(height) - s.y + shake.y;
            // A picture reaching behind the camera (or placed nowhere) may cover any part of the screen.
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(s.z) || s.z <= camera.nearClipPlane) {
                whole = true;
                continue;
            }
            inFront = true;
            // Corners far off the screen are pulled to one pixel outside it before the conversion,
            // since a float too large for an int has no defined result.
            box.x0 = std::min(box.x0, static_cast<int>(std::floor(std::max(x, -1.0f))) - reach);
            box.x1 = std::max(box.x1, static_cast<int>(std::ceil(std::min(x, static_cast<float>(width) + 1))) + reach);
            box.y0 = std::min(box.y0, static_cast<int>(std::floor(std::max(y, -1.0f))) - reach);
            box.y1 = std::max(box.y1, static_cast<int>(std::ceil(std::min(y, static_cast<float>(height) + 1))) + reach);
        }
        // With no corner in front of the near plane nothing of the picture can be seen, so it is
        // left out.
        if (!inFront) continue;
        outlined_.push_back(r);
        if (whole) box = {-reach, -reach, width + reach, height + reach};
    }
    // Asked before spans_ is cleared, since a yes hands back the last run's spans as they are.
    if (SameAsLast(sheet, camera, shake, width, height)) return spans_;
    spans_.clear();
    region_ = {std::max(0, box.x0), std::max(0, box.y0), std::min(width, box.x1), std::min(height, box.y1)};
    if (outlined_.empty() || region_.x0 >= region_.x1 || region_.y0 >= region_.y1) return spans_;
    const float scale = std::clamp(sheet.GetFloat("_Scale"), 0.0f, 64.0f);
    // The same margin as reach. Index relies on it: Detect looks at most pad_ - 1 pixels past the
    // region.
    pad_ = static_cast<int>(std::ceil(scale * 0.5f)) + 1;
    stride_ = region_.x1 - region_.x0 + 2 * pad_;
    buffer_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(region_.y1 - region_.y0 + 2 * pad_), Sample{});
    bool any = false;
    // Lay stands first in the expression so that it runs for every picture; with any in front, the
    // first success would skip the rest.
    for (const eng::MeshRenderer* r : outlined_) any = Lay(*r, camera, shake, width, height) || any;
    if (any) Detect(sheet, width, height);
    return spans_;
}

// Every buffer pixel whose view ray meets the picture where it is opaque takes its depth and facing, the
// nearest picture winning.
bool OutlineShader::Lay(const eng::MeshRenderer& renderer, const eng::Camera& camera, eng::Vec2 shake, int width,
                        int height) {
    const Mask* cover = Coverage(renderer.look);
    if (!cover) return false;
    const eng::Transform& t = renderer.gameObject().transform();
    const eng::Vec3 origin = t.position();
    const eng::Vec3 ex = t.TransformPoint({1, 0, 0}) - origin, ey = t.TransformPoint({0, 1, 0}) - origin;
    const float exx = eng::Vec3::Dot(ex, ex), eyy = eng::Vec3::Dot(ey, ey);
    const eng::Vec3 facing = eng::Vec3::Cross(ex, ey).Normalized();
    // A picture scaled to nothing has no plane to hit, and its squared axis lengths are divisors
    // below.
    if (exx <= 1e-12f || eyy <= 1e-12f || facing.SqrMagnitude() == 0) return false;

    const eng::Transform& view = camera.transform();
    const eng::Vec3 eye = view.position(), forward = view.forward(), right = view.right(), up = view.up();
    // Focal length in pixels, which turns a pixel's offset from the centre into a slope. For 1080
    // rows and a 60 degree view it is 540 / tan(30), about 935.
    const float focal = static_cast<float>(height) * 0.5f / std::tan(camera.fieldOfView * 0.5f * eng::kDeg2Rad);
    const float near = camera.nearClipPlane;
    const eng::Vec3 toPlane = origin - eye;
    const float planeDistance = eng::Vec3::Dot(toPlane, facing);
    // Seen from either side, the picture faces the camera.
    const eng::Vec3 normal = OutlineViewDirection(camera.worldToCameraMatrix(), planeDistance > 0 ? -facing : facing);
    const float halfW = static_cast<float>(width) * 0.5f, halfH = static_cast<float>(height) * 0.5f;
    // Along a row the ray grows by `step` a pixel, so the plane's terms grow linearly too.
    const eng::Vec3 step = right / focal, fromOrigin = eye - origin;
    const float stepFacing = eng::Vec3::Dot(step, facing);
    const float stepU = eng::Vec3::Dot(step, ex) / exx, stepV = eng::Vec3::Dot(step, ey) / eyy;
    // Dividing by the squared length turns a projection on an axis into a share of the picture.
    // For an axis of length 2, a point 0.5 along it gives 0.5 * 2 / 4 = 0.25, and the added 0.5
    // counts from the edge instead of the centre: 0.75.
    const float baseU = eng::Vec3::Dot(fromOrigin, ex) / exx + 0.5f,
                baseV = eng::Vec3::Dot(fromOrigin, ey) / eyy + 0.5f;
    bool laid = false;
    for (int y = region_.y0; y < region_.y1; ++y) {
        // Screen rows run down; the camera's up runs up. A ray of unit length along forward meets the plane at
        // a parameter that is the depth.
        const float sy = (static_cast<float>(height) - (static_cast<float>(y) + 0.5f) + shake.y - halfH) / focal;
        const float sx = (static_cast<float>(region_.x0) + 0.5f - shake.x - halfW) / focal;
        const eng::Vec3 first = forward + right * sx + up * sy;
        const float firstFacing = eng::Vec3::Dot(first, facing);
        const float firstU = eng::Vec3::Dot(first, ex) / exx, firstV = eng::Vec3::Dot(first, ey) / eyy;
        for (int x = region_.x0; x < region_.x1; ++x) {
            const float k = static_cast<float>(x - region_.x0);
            const float denom = firstFacing + stepFacing * k;
            // A ray nearly parallel to the plane would meet it at a huge or undefined depth.
            if (std::fabs(denom) < 1e-6f) continue;
            const float depth = planeDistance / denom;
            if (depth <= near) continue;
            const float u = baseU + depth * (firstU + stepU * k), v = baseV + depth * (firstV + stepV * k);
            if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) continue;  // also a ray that meets nowhere
            const int tx = std::min(cover->size - 1, static_cast<int>(u * static_cast<float>(cover->size)));
            // The mask's rows run down while v runs up, hence 1 - v.
            const int ty = std::min(cover->size - 1, static_cast<int>((1 - v) * static_cast<float>(cover->size)));
            if (!cover->covered[static_cast<size_t>(ty * cover->size + tx)]) continue;
            Sample& s = buffer_[Index(x, y)];
            const float raw = near / depth;
            // A greater raw is nearer, and an empty sample holds 0. At equal depth the picture
            // laid first stays.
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
    // An odd scale reaches one pixel further up and right than down and left: 3 gives 1 and 2. At
    // 0 all four samples coincide and nothing can differ.
    const int lo = static_cast<int>(std::floor(scale * 0.5f)), hi = static_cast<int>(std::ceil(scale * 0.5f));
    const float depthThreshold = sheet.GetFloat("_DepthThreshold");
    const float normalThreshold = sheet.GetFloat("_NormalThreshold");
    // Squared to match the squared lengths below without a root, but with the sign kept, so a
    // negative threshold still lets each tested pixel pass. A threshold of 0.4 gives 0.16, while a
    // diagonal from a picture to an empty sample measures 1.
    const float normalLimit = normalThreshold * std::fabs(normalThreshold);
    const float depthNormalThreshold = sheet.GetFloat("_DepthNormalThreshold");
    const float depthNormalScale = sheet.GetFloat("_DepthNormalThresholdScale");
    // The smallest the turn can make the depth threshold: a step under it is no line whatever the turn.
    const float leastTurnFactor = std::min(1.0f, 1 + depthNormalScale);
    const eng::Mat4 m = sheet.GetMatrix("_ClipToView");
    const float dx = 2 / static_cast<float>(width);
    for (int y = region_.y0; y < region_.y1; ++y) {
        int run = -1;
        const float ndcY = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2 - 1;
        const float ndcX0 = (static_cast<float>(region_.x0) + 0.5f) * dx - 1;
        // The view ray through the row's first pixel (clip depth 1, the far plane) and its growth a pixel.
        float row[4], grow[4];
        for (int r = 0; r < 4; ++r) {
            row[r] = m.At(r, 0) * ndcX0 + m.At(r, 1) * ndcY + m.At(r, 2) + m.At(r, 3);
            grow[r] = m.At(r, 0) * dx;
        }
        // Goes one step past the region, where edge stays false, so a line reaching the right
        // border is closed and stored.
        for (int x = region_.x0; x <= region_.x1; ++x) {
            bool edge = false;
            if (x < region_.x1) {
                const Sample& s0 = buffer_[Index(x - lo, y + lo)];  // bottom left
                const Sample& s1 = buffer_[Index(x + hi, y - hi)];  // top right
                const Sample& s2 = buffer_[Index(x + hi, y + lo)];  // bottom right
                const Sample& s3 = buffer_[Index(x - lo, y - hi)];  // top left
                if (s0.raw > 0 || s1.raw > 0 || s2.raw > 0 || s3.raw > 0) {
                    const eng::Vec3 n10 = s1.normal - s0.normal, n32 = s3.normal - s2.normal;
                    edge = eng::Vec3::Dot(n10, n10) + eng::Vec3::Dot(n32, n32) > normalLimit;
                    const float d10 = s1.raw - s0.raw, d32 = s3.raw - s2.raw;
                    const float depthEdge2 = (d10 * d10 + d32 * d32) * kOutlineDepthUnits * kOutlineDepthUnits;
                    // The tolerance shrinks with distance as raw does. With raw 0.1 and a
                    // threshold of 1.5 it is 0.15, and an empty neighbour differs by 0.1 * 100 =
                    // 10, far above it. Where s0 is empty it is 0, so the slightest depth step
                    // counts.
                    const float threshold = depthThreshold * s0.raw;
                    const float least = threshold * leastTurnFactor;
                    // The root and the view ray are worked out only when the step could pass the
                    // smallest threshold. A negative one can't be compared squared, so it goes
                    // straight to the full test.
                    if (!edge && (least < 0 || depthEdge2 > least * least)) {
                        const float depthEdge = std::sqrt(depthEdge2);
                        const float k = static_cast<float>(x - region_.x0);
                        const float cw = row[3] + grow[3] * k;
                        const float inv = std::fabs(cw) > 1e-12f ? 1 / cw : 1.0f;
                        const eng::Vec3 viewRay = eng::Vec3{(row[0] + grow[0] * k) * inv, (row[1] + grow[1] * k) * inv,
                                                            (row[2] + grow[2] * k) * inv}
                                                      .Normalized();
                        // 0 when the normal points straight back along the ray, 1 when the two are
                        // at right angles.
                        const float turn = 1 - eng::Vec3::Dot(s0.normal, -viewRay);
                        // Stays 0 up to depthNormalThreshold, then rises evenly to 1. With a
                        // threshold of 0.5 and a scale of 7, a turn of 0.75 gives 0.5 and makes
                        // the depth threshold 4.5 times as large. From 1 up the division would
                        // fail or flip, so the leniency is off.
                        const float turned =
                            depthNormalThreshold < 1
                                ? eng::Clamp01((turn - depthNormalThreshold) / (1 - depthNormalThreshold))
                                : 0.0f;
                        edge = depthEdge > threshold * (1 + turned * depthNormalScale);
                    }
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
