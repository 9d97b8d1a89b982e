/*
 * Rasterises a recipe's shapes into an RGBA image. Paint turns the shapes into Layers, or into a
 * sheet of eyes when IsFlipbook finds a grid, and lays them in order into px, a premultiplied
 * buffer with ss by ss samples a pixel. Beside it, solid keeps the silhouette, which rim, ink and
 * drop shadow go by, and top the uppermost opaque layer. Rim, fog, ink and shadow follow in that
 * order, then the samples are averaged into straight-alpha pixels. Shape coordinates have y up,
 * while image rows run down.
 */
#include "platform/sdl/PictureRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace plat {

namespace {

// A layer as the painter sees it: recipe shapes, plus the ellipses and clipping the eye flipbook needs.
struct Layer {
    enum class Kind { Circle, Ellipse, Ring, Rect, Poly, Line };
    Kind kind = Kind::Circle;
    // Layout by kind: circle x, y, radius; ellipse x, y and two radii; ring x, y, radius, width;
    // rect x, y, width, height; poly and line pairs of x, y. Inside and Bounds index it unchecked,
    // so a layer needs its full count before it reaches them.
    std::vector<float> p;  // unit-square coordinates, y up
    eng::Color colour = eng::Color::White();
    float width = 0;
    bool clipped = false;  // drawn only inside the ellipse clip
    // Centre x and y, then the radii along x and y, in the same space as p.
    float clip[4] = {0, 0, 0, 0};
    PictureGradient gradient;
    PictureTones tones;
    bool additive = false;
};

// A recipe's number as a whole number from `lo` to `hi`: a huge, infinite or not-a-number value saturates
// instead of overflowing the conversion.
int ToIntIn(float v, int lo, int hi) {
    // Written as a negated comparison so that a not-a-number, which is neither above nor below
    // anything, lands on lo.
    if (!(v > static_cast<float>(lo))) return lo;
    if (!(v < static_cast<float>(hi))) return hi;
    return static_cast<int>(v);
}

// Finds the nearest point of the segment and returns the squared distance to it. Holding t between
// the ends is what gives lines round caps and joints; a segment of no length counts as its first
// point.
float SegmentDistanceSq(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len = dx * dx + dy * dy;
    float t = len > 0 ? ((px - ax) * dx + (py - ay) * dy) / len : 0;
    t = eng::Clamp01(t);
    const float qx = ax + dx * t - px, qy = ay + dy * t - py;
    return qx * qx + qy * qy;
}

bool InEllipse(float u, float v, const float* e) {
    // A flat ellipse covers nothing, and its radii are divisors below.
    if (e[2] <= 0 || e[3] <= 0) return false;
    const float x = (u - e[0]) / e[2], y = (v - e[1]) / e[3];
    return x * x + y * y <= 1;
}

bool Inside(const Layer& l, float u, float v) {
    if (l.clipped && !InEllipse(u, v, l.clip)) return false;
    const std::vector<float>& p = l.p;
    switch (l.kind) {
        case Layer::Kind::Circle: {
            const float dx = u - p[0], dy = v - p[1];
            return dx * dx + dy * dy <= p[2] * p[2];
        }
        case Layer::Kind::Ellipse:
            return InEllipse(u, v, p.data());
        case Layer::Kind::Ring: {
            const float d = std::sqrt((u - p[0]) * (u - p[0]) + (v - p[1]) * (v - p[1]));
            // Half the width lies on either side of the radius: radius 0.4 and width 0.1 cover
            // distances from 0.35 to 0.45.
            return std::fabs(d - p[2]) <= p[3] * 0.5f;
        }
        case Layer::Kind::Rect:
            return u >= p[0] && u <= p[0] + p[2] && v >= p[1] && v <= p[1] + p[3];
        case Layer::Kind::Poly: {
            // Even-odd rule: each edge crossed to the right of the point flips the answer, so an
            // outline that overlaps itself leaves holes.
            bool in = false;
            const size_t n = p.size() / 2;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
                // Comparing both ends with the same strict test counts a shared corner once and
                // skips level edges, so yj - yi is never zero in the division.
                if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
        }
        case Layer::Kind::Line: {
            const float r = l.width * 0.5f;
            // Neighbouring segments share a point, so six numbers make two segments.
            for (size_t i = 0; i + 3 < p.size(); i += 2)
                if (SegmentDistanceSq(u, v, p[i], p[i + 1], p[i + 2], p[i + 3]) <= r * r) return true;
            return false;
        }
    }
    return false;
}

// Unit-square bounds of a layer: x0, y0, x1, y1.
void Bounds(const Layer& l, float b[4]) {
    // Paint scans just this box, so it has to contain the points Inside accepts; a box too small
    // would cut the shape off. The clip ellipse isn't considered here: Paint narrows the box by it
    // afterwards.
    const std::vector<float>& p = l.p;
    switch (l.kind) {
        case Layer::Kind::Circle:
            b[0] = p[0] - p[2];
            b[1] = p[1] - p[2];
            b[2] = p[0] + p[2];
            b[3] = p[1] + p[2];
            break;
        case Layer::Kind::Ellipse:
            b[0] = p[0] - p[2];
            b[1] = p[1] - p[3];
            b[2] = p[0] + p[2];
            b[3] = p[1] + p[3];
            break;
        case Layer::Kind::Ring: {
            const float r = p[2] + p[3] * 0.5f;
            b[0] = p[0] - r;
            b[1] = p[1] - r;
            b[2] = p[0] + r;
            b[3] = p[1] + r;
            break;
        }
        case Layer::Kind::Rect:
            b[0] = p[0];
            b[1] = p[1];
            b[2] = p[0] + p[2];
            b[3] = p[1] + p[3];
            break;
        case Layer::Kind::Poly:
        case Layer::Kind::Line: {
            // A line reaches half its width beyond its points, while a polygon ends at them.
            const float pad = l.kind == Layer::Kind::Line ? l.width * 0.5f : 0.0f;
            b[0] = b[1] = std::numeric_limits<float>::max();
            b[2] = b[3] = std::numeric_limits<float>::lowest();
            for (size_t i = 0; i + 1 < p.size(); i += 2) {
                b[0] = std::min(b[0], p[i] - pad);
                b[2] = std::max(b[2], p[i] + pad);
                b[1] = std::min(b[1], p[i + 1] - pad);
                b[3] = std::max(b[3], p[i + 1] + pad);
            }
            break;
        }
    }
}

// Recipe shapes with too few numbers are content mistakes the checker reports; here they simply draw nothing.
bool ToLayer(const PictureShape& s, Layer& out) {
    out.colour = s.colour;
    out.width = s.width;
    out.gradient = s.gradient;
    out.tones = s.tones;
    out.additive = s.additive;
    out.p = s.params;
    // An unknown kind, "grid" among them, falls through to the refusal at the end; callers then
    // drop the partly filled layer.
    const size_t n = s.params.size();
    if (s.kind == "circle" && n >= 3)
        out.kind = Layer::Kind::Circle;
    else if (s.kind == "ring" && n >= 3) {
        // Inside reads four numbers for a ring, so a missing width is appended: the field if it is
        // positive, otherwise 0.05.
        out.kind = Layer::Kind::Ring;
        if (n < 4)
            out.p.push_back(s.width > 0 ? s.width : 0.05f);
        else if (s.width > 0)
            out.p[3] = s.width;  // a ring's width may come as a field or a fourth number
    } else if (s.kind == "rect" && n >= 4)
        out.kind = Layer::Kind::Rect;
    else if (s.kind == "poly" && n >= 6)
        out.kind = Layer::Kind::Poly;
    else if (s.kind == "line" && n >= 4) {
        out.kind = Layer::Kind::Line;
        if (out.width <= 0) out.width = 0.03f;
    } else
        return false;
    return true;
}

// Maps a layer from a cell's own unit square into the image's.
Layer IntoCell(Layer l, float x0, float y0, float sx, float sy) {
    // Circles, rings and line widths scale by the smaller side, so they stay round and even;
    // points, ellipses and rects follow each axis. In a sheet of 4 columns and 2 rows, sx is 0.25
    // and sy 0.5, and a circle of radius 0.4 becomes one of 0.1.
    const float s = std::min(sx, sy);
    auto point = [&](size_t i) {
        l.p[i] = x0 + l.p[i] * sx;
        l.p[i + 1] = y0 + l.p[i + 1] * sy;
    };
    switch (l.kind) {
        case Layer::Kind::Circle:
            point(0);
            l.p[2] *= s;
            break;
        case Layer::Kind::Ellipse:
            point(0);
            l.p[2] *= sx;
            l.p[3] *= sy;
            break;
        case Layer::Kind::Ring:
            point(0);
            l.p[2] *= s;
            l.p[3] *= s;
            break;
        case Layer::Kind::Rect:
            point(0);
            l.p[2] *= sx;
            l.p[3] *= sy;
            break;
        case Layer::Kind::Poly:
        case Layer::Kind::Line:
            for (size_t i = 0; i + 1 < l.p.size(); i += 2) point(i);
            l.width *= s;
            break;
    }
    // The clip has to move with its shape, or Inside would test it against the wrong part of the
    // sheet.
    if (l.clipped) {
        l.clip[0] = x0 + l.clip[0] * sx;
        l.clip[1] = y0 + l.clip[1] * sy;
        l.clip[2] *= sx;
        l.clip[3] *= sy;
    }
    return l;
}

struct EyeCell {
    float open = 1;  // share of the eye's height left open
    float gazeX = 0, gazeY = 0;
    float glare = 0;  // a brow slanting down towards the middle (sign picks the side)
};

// Each row of the sheet is one expression and each column a frame of it. Columns repeat after
// four, and the rows from the fourth on share the last look.
EyeCell CellLook(int row, int column) {
    EyeCell c;
    switch (row) {
        case 0: {  // blink: open, half, shut, half
            const float open[4] = {1.0f, 0.5f, 0.08f, 0.5f};
            c.open = open[column % 4];
            break;
        }
        case 1: {  // flinch
            const float open[4] = {0.35f, 0.12f, 0.35f, 0.7f};
            c.open = open[column % 4];
            break;
        }
        case 2:  // glare
            c.open = column % 2 == 0 ? 0.75f : 0.6f;
            c.glare = 1;
            break;
        default: {  // look around
            const float gx[4] = {-0.14f, 0.14f, 0.0f, 0.0f}, gy[4] = {0.0f, 0.0f, 0.1f, -0.1f};
            c.gazeX = gx[column % 4];
            c.gazeY = gy[column % 4];
            break;
        }
    }
    return c;
}

// Expects the cell counts IsFlipbook found. Every cell gets its own copies of the recipe's shapes,
// then the iris, the pupil and, where the look asks for them, a brow or a lash. The order matters,
// because Paint lets later layers cover earlier ones.
std::vector<Layer> FlipbookLayers(const PictureRecipe& recipe, int columns, int rows) {
    eng::Color iris = recipe.colour;
    std::vector<Layer> eye;
    for (const PictureShape& s : recipe.shapes) {
        if (s.kind == "grid") {
            // The grid isn't drawn itself; its colour goes to the iris, and with several grids the
            // last one's is used.
            iris = s.colour;
            continue;
        }
        Layer l;
        if (ToLayer(s, l)) eye.push_back(l);
    }
    if (eye.empty()) {  // a flipbook of nothing but the grid still shows an eye
        Layer ball;
        ball.p = {0.5f, 0.5f, 0.45f};
        eye.push_back(ball);
    }
    std::vector<Layer> out;
    const float sx = 1.0f / static_cast<float>(columns), sy = 1.0f / static_cast<float>(rows);
    const eng::Color dark{0.08f, 0.06f, 0.08f, 1};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const EyeCell look = CellLook(r, c);
            // Row 0 is the top of the sheet while y runs up: with 4 rows its cells start at 0.75.
            const float x0 = static_cast<float>(c) * sx, y0 = 1.0f - static_cast<float>(r + 1) * sy;
            // The open part of the eye: an ellipse squashed by the lids.
            const float clip[4] = {0.5f, 0.5f, 0.46f, std::max(0.03f, 0.46f * look.open)};
            // An open eye is clipped 0.46 above and below its middle, a half-open one 0.23. The
            // clip is set before IntoCell, which moves shape and clip together.
            for (Layer l : eye) {
                l.clipped = true;
                std::copy(clip, clip + 4, l.clip);
                out.push_back(IntoCell(l, x0, y0, sx, sy));
            }
            Layer irisLayer;
            irisLayer.p = {0.5f + look.gazeX, 0.5f + look.gazeY, 0.24f};
            irisLayer.colour = iris;
            irisLayer.clipped = true;
            std::copy(clip, clip + 4, irisLayer.clip);
            out.push_back(IntoCell(irisLayer, x0, y0, sx, sy));
            // irisLayer is still in the cell's own coordinates, as IntoCell changed a copy of it.
            Layer pupil = irisLayer;
            pupil.p[2] = 0.11f;
            pupil.colour = dark;
            out.push_back(IntoCell(pupil, x0, y0, sx, sy));
            if (look.glare > 0) {
                Layer brow;
                brow.kind = Layer::Kind::Poly;
                brow.p = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f, 0.0f, 0.45f};
                brow.colour = dark;
                brow.clipped = true;
                // The brow is cut by the whole eye and not by the narrowed opening, so it also
                // shows above the lids.
                const float full[4] = {0.5f, 0.5f, 0.46f, 0.46f};
                std::copy(full, full + 4, brow.clip);
                out.push_back(IntoCell(brow, x0, y0, sx, sy));
            }
            if (look.open < 0.2f) {  // a shut eye is a lash line
                // Left unclipped, because the opening of a shut eye reaches just 0.46 * 0.08 =
                // 0.037 either way and would trim the line's half width of 0.04.
                Layer lash;
                lash.kind = Layer::Kind::Line;
                lash.p = {0.08f, 0.5f, 0.5f, 0.42f, 0.92f, 0.5f};
                lash.width = 0.08f;
                lash.colour = dark;
                out.push_back(IntoCell(lash, x0, y0, sx, sy));
            }
        }
    return out;
}

// Adds up the channel differences, so equal colours give 0 and black against white gives 3.
float ColourDistance(const float* a, const float* b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// Filtered drawing blends clear pixels' colour into the edge; giving them their neighbours' colour keeps
// scaled pictures from growing dark fringes.
void BleedIntoClear(RgbaImage& image) {
    // Each pass reads the old pixels and writes to a copy, so colour moves one pixel a pass
    // whatever the scan order. The first pass takes from visible neighbours and the second also
    // from clear pixels already coloured, which spreads the edge colour two pixels out. Alpha
    // stays 0, so the picture looks the same when drawn unscaled.
    const int w = image.width, h = image.height;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> next = image.pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
                if (image.pixels[i + 3] != 0) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j =
                            (static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx)) * 4;
                        if (image.pixels[j + 3] == 0 &&
                            (pass == 0 || (image.pixels[j] | image.pixels[j + 1] | image.pixels[j + 2]) == 0))
                            continue;
                        for (int k = 0; k < 3; ++k) sum[k] += image.pixels[j + static_cast<size_t>(k)];
                        ++n;
                    }
                if (n == 0) continue;
                // The mean of the neighbours that counted: reds of 200 and 100 give 150.
                for (int k = 0; k < 3; ++k) next[i + static_cast<size_t>(k)] = static_cast<uint8_t>(sum[k] / n);
            }
        image.pixels.swap(next);
    }
}

// Also works with a above b, as a falling ramp, which the shadow tone uses: from -0.05 to -0.45,
// an x of -0.25 gives t = 0.5 and a result of 0.5.
float SmoothStep(float a, float b, float x) {
    const float t = eng::Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Degrees run counter-clockwise from the right with y up: 0 points right and 90 points up.
eng::Vec2 LightDirection(float degrees) {
    const float a = degrees * eng::kDeg2Rad;
    return {std::cos(a), std::sin(a)};
}

// Where a layer sits, for the looks that run across it.
struct LayerFrame {
    // Centre and half size of the layer's box; dividing by the half size makes positions run from
    // -1 to 1 across it.
    float cx = 0.5f, cy = 0.5f, hx = 0.5f, hy = 0.5f;
    float lo = 0, hi = 1;  // the linear gradient's reach along its direction
    eng::Vec2 dir{0, 1};
};

LayerFrame FrameOf(const Layer& l, const float b[4]) {
    LayerFrame f;
    f.cx = (b[0] + b[2]) * 0.5f;
    f.cy = (b[1] + b[3]) * 0.5f;
    // The floors keep a box without width or height from causing a division by zero in ShadeAt.
    f.hx = std::max(1e-4f, (b[2] - b[0]) * 0.5f);
    f.hy = std::max(1e-4f, (b[3] - b[1]) * 0.5f);
    f.dir = LightDirection(l.gradient.angle);
    // The corners are measured along the gradient's direction, so the colours run their full
    // course across the box at any angle. At 90 degrees a box from 0.2 to 0.8 high gives lo 0.2
    // and hi 0.8, and v = 0.5 lands halfway between the two colours.
    f.lo = std::numeric_limits<float>::max();
    f.hi = std::numeric_limits<float>::lowest();
    for (float x : {b[0], b[2]})
        for (float y : {b[1], b[3]}) {
            const float d = x * f.dir.x + y * f.dir.y;
            f.lo = std::min(f.lo, d);
            f.hi = std::max(f.hi, d);
        }
    if (f.hi - f.lo < 1e-4f) f.hi = f.lo + 1e-4f;
    return f;
}

// The layer's colour at (u, v): its gradient, then its shadow and highlight tones by the side the light is on.
eng::Color ShadeAt(const Layer& l, const LayerFrame& f, eng::Vec2 light, float u, float v) {
    eng::Color c = l.colour;
    if (l.gradient.kind == PictureGradient::Kind::Linear) {
        const float t = (u * f.dir.x + v * f.dir.y - f.lo) / (f.hi - f.lo);
        c = eng::Color::Lerp(c, l.gradient.to, eng::Clamp01(t));
    } else if (l.gradient.kind == PictureGradient::Kind::Radial) {
        // The second colour is reached on the ellipse that touches the box's sides; the corners
        // beyond it are held there by the clamp.
        const float x = (u - f.cx) / f.hx, y = (v - f.cy) / f.hy;
        c = eng::Color::Lerp(c, l.gradient.to, eng::Clamp01(std::sqrt(x * x + y * y)));
    }
    if (l.tones.on) {
        const float x = (u - f.cx) / f.hx, y = (v - f.cy) / f.hy;
        // Positive on the lit half; between -0.05 and 0.3 neither tone shows. With the light
        // straight up, a point halfway from the centre to the top has side 0.5, so t is 0.2 / 0.35
        // = 0.57 and the highlight gets about 0.61 of its alpha.
        const float side = x * light.x + y * light.y;
        const float shadow = SmoothStep(-0.05f, -0.45f, side) * l.tones.shadow.a;
        const float highlight = SmoothStep(0.3f, 0.65f, side) * l.tones.highlight.a;
        // The tones' alphas are strengths and not opacity, so the layer's own alpha is put back
        // after the mixing.
        const float a = c.a;
        c = eng::Color::Lerp(c, l.tones.shadow, shadow);
        c = eng::Color::Lerp(c, l.tones.highlight, highlight);
        c.a = a;
    }
    return c;
}

// A box blur of a coverage mask, along rows then columns, `r` samples each way.
void BoxBlur(std::vector<float>& mask, int width, int height, int r) {
    if (r <= 0) return;
    // Rows are blurred into tmp and columns back into mask, since blurring in place would feed
    // finished sums into later ones. Positions are clamped, so border samples count more than once
    // and the weights still add up to 1: r = 2 takes five samples at 0.2 each.
    std::vector<float> tmp(mask.size());
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    auto idx = [width](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -r; k <= r; ++k) sum += mask[idx(std::clamp(x + k, 0, width - 1), y)];
            tmp[idx(x, y)] = sum * norm;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -r; k <= r; ++k) sum += tmp[idx(x, std::clamp(y + k, 0, height - 1))];
            mask[idx(x, y)] = sum * norm;
        }
}

}  // namespace

// The first grid decides. A missing number means 4 and the others are held from 1 to 16, so
// FlipbookLayers never divides by zero: 8 and 100 give 8 columns and 16 rows. The pointers may be
// null, and they are written only when a grid is found.
bool PictureRaster::IsFlipbook(const PictureRecipe& recipe, int* columns, int* rows) {
    for (const PictureShape& s : recipe.shapes)
        if (s.kind == "grid") {
            int c = s.params.size() >= 1 ? ToIntIn(s.params[0], 1, 16) : 4;
            int r = s.params.size() >= 2 ? ToIntIn(s.params[1], 1, 16) : 4;
            if (columns) *columns = std::clamp(c, 1, 16);
            if (rows) *rows = std::clamp(r, 1, 16);
            return true;
        }
    return false;
}

// Keeps a trace of the colour beneath, so lines differ from picture to picture: white turns into
// 0.25, 0.225, 0.29 and black into 0.03, 0.025, 0.05.
eng::Color PictureRaster::InkOver(eng::Color c) {
    return {0.03f + c.r * 0.22f, 0.025f + c.g * 0.2f, 0.05f + c.b * 0.24f, 1};
}

namespace {

// A lighter band just inside the silhouette on the side the light comes from: the sample a rim's width towards
// the light is clear. Beyond the image edge counts as covered, so full-bleed walls get no rim.
void PaintRim(const PictureRecipe& recipe, eng::Vec2 light, int width, int height, const std::vector<float>& solid,
              std::vector<float>& px) {
    // In samples: a width of 0.02 on a 512-sample side is 10.24. With the light straight up, the
    // probes then look 5 and 10 rows higher. Below a level edge, a sample less than 5 rows deep
    // finds both clear and takes the full rim, and one between 5 and 10 takes half.
    const float reach = recipe.rim.width * static_cast<float>(std::min(width, height));
    auto clearAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return solid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] < 0.5f;
    };
    const eng::Color rim = recipe.rim.colour;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (solid[i] < 0.5f) continue;
            float k = 0;
            for (float share : {0.5f, 1.0f}) {
                const int sx = x + static_cast<int>(std::lround(light.x * reach * share));
                const int sy = y - static_cast<int>(std::lround(light.y * reach * share));  // rows run down
                if (clearAt(sx, sy)) k += 0.5f;
            }
            if (k <= 0) continue;
            k *= rim.a;
            float* d = &px[i * 4];
            for (int c = 0; c < 3; ++c) {
                // px is premultiplied, so the rim's colour is weighted by the sample's alpha,
                // which itself stays as it was.
                const float target = (c == 0 ? rim.r : c == 1 ? rim.g : rim.b) * d[3];
                d[c] = d[c] * (1 - k) + target * k;
            }
        }
}

// Colour thickening towards the top of the picture, where a wall or floor recedes.
void PaintFog(const PictureFog& fog, int width, int height, std::vector<float>& px) {
    for (int y = 0; y < height; ++y) {
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        // One strength serves the whole row. With from 0.5 and to 1, a row at height 0.75 gets
        // half of the fog's alpha; weighting by d[3] below keeps clear samples clear.
        const float k = fog.colour.a * SmoothStep(fog.from, fog.to, v);
        if (k <= 0) continue;
        for (int x = 0; x < width; ++x) {
            float* d = &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            d[0] = d[0] * (1 - k) + fog.colour.r * d[3] * k;
            d[1] = d[1] * (1 - k) + fog.colour.g * d[3] * k;
            d[2] = d[2] * (1 - k) + fog.colour.b * d[3] * k;
        }
    }
}

// The silhouette moved by the offset and blurred, laid under everything painted.
void PaintDropShadow(const PictureDropShadow& shadow, int width, int height, const std::vector<float>& solid,
                     std::vector<float>& px) {
    const int dx = static_cast<int>(std::lround(shadow.offset.x * static_cast<float>(width)));
    // Negated because a positive offset moves the shadow up and rows run down.
    const int dy = -static_cast<int>(std::lround(shadow.offset.y * static_cast<float>(height)));
    std::vector<float> mask(solid.size(), 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = x - dx, sy = y - dy;
            // Beyond the image there is no silhouette to cast a shadow, so the mask stays 0 there.
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                solid[static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)];
        }
    const int r = static_cast<int>(std::lround(shadow.blur * static_cast<float>(std::min(width, height)) * 0.5f));
    BoxBlur(mask, width, height, r);
    BoxBlur(mask, width, height, r);  // twice: nearly a gaussian, with no hard edge
    const eng::Color c = shadow.colour;
    for (size_t i = 0; i < mask.size(); ++i) {
        const float a = mask[i] * c.a;
        if (a <= 0) continue;
        float* d = &px[i * 4];
        // The shadow fills what the picture leaves transparent: 0.4 of shadow under a sample of
        // alpha 0.25 adds 0.4 * 0.75 = 0.3, and under an opaque sample nothing.
        const float under = a * (1 - d[3]);
        d[0] += c.r * under;
        d[1] += c.g * under;
        d[2] += c.b * under;
        d[3] += under;
    }
}

}  // namespace

RgbaImage PictureRaster::Paint(const PictureRecipe& recipe, const RasterOptions& options) {
    RgbaImage image;
    image.width = std::max(1, options.width);
    image.height = std::max(1, options.height);
    // The work and the buffers grow with the square of this: a 128-pixel picture at 3 has 384
    // samples a side.
    const int ss = std::clamp(options.supersample, 1, 4);
    const int width = image.width * ss, height = image.height * ss;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);

    std::vector<Layer> layers;
    int columns = 1, rows = 1;
    if (IsFlipbook(recipe, &columns, &rows)) {
        layers = FlipbookLayers(recipe, columns, rows);
    } else {
        for (const PictureShape& s : recipe.shapes) {
            Layer l;
            if (ToLayer(s, l)) layers.push_back(l);
        }
    }

    // Premultiplied colour per sample, the silhouette's cover (added light is no part of it), and the top
    // opaque layer for the inner edges.
    std::vector<float> px(count * 4, 0.0f);
    std::vector<float> solid(count, 0.0f);
    std::vector<int16_t> top(count, -1);
    const eng::Vec2 light = LightDirection(recipe.light);
    for (size_t li = 0; li < layers.size(); ++li) {
        const Layer& l = layers[li];
        float b[4] = {0, 0, 0, 0};
        Bounds(l, b);
        // Clipping shortens the scan and also changes the box FrameOf gets, so gradients and tones
        // run across the part that is left and not across the whole shape.
        if (l.clipped) {
            b[0] = std::max(b[0], l.clip[0] - l.clip[2]);
            b[2] = std::min(b[2], l.clip[0] + l.clip[2]);
            b[1] = std::max(b[1], l.clip[1] - l.clip[3]);
            b[3] = std::min(b[3], l.clip[1] + l.clip[3]);
        }
        // Bounds far outside the image (or not numbers at all) come in as just outside it.
        const int x0 = std::max(0, ToIntIn(std::floor(b[0] * static_cast<float>(width)), -1, width + 1) - 1);
        const int x1 = std::min(width - 1, ToIntIn(std::ceil(b[2] * static_cast<float>(width)), -2, width) + 1);
        // Rows run down, so the first row comes from the box's upper edge, b[3]. A spare sample on
        // either side allows for rounding. Where the bounds aren't numbers, the last row or column
        // falls below the first and nothing is drawn.
        const int y0 = std::max(0, ToIntIn(std::floor((1.0f - b[3]) * static_cast<float>(height)), -1, height + 1) - 1);
        const int y1 =
            std::min(height - 1, ToIntIn(std::ceil((1.0f - b[1]) * static_cast<float>(height)), -2, height) + 1);
        const bool shaded = l.gradient.kind != PictureGradient::Kind::None || l.tones.on;
        const LayerFrame frame = FrameOf(l, b);
        const eng::Color flat = l.colour;
        for (int y = y0; y <= y1; ++y) {
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            for (int x = x0; x <= x1; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
                if (!Inside(l, u, v)) continue;
                const eng::Color c = shaded ? ShadeAt(l, frame, light, u, v) : flat;
                const float a = eng::Clamp01(c.a);
                const float cr = eng::Clamp01(c.r) * a, cg = eng::Clamp01(c.g) * a, cb = eng::Clamp01(c.b) * a;
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                float* d = &px[i * 4];
                if (l.additive) {
                    // Light adds to what lies below, and over clear samples shows as itself.
                    d[0] = std::min(1.0f, d[0] + cr);
                    d[1] = std::min(1.0f, d[1] + cg);
                    d[2] = std::min(1.0f, d[2] + cb);
                    // Alpha has to rise with the light: colour is divided by it at the end, and a
                    // sample left at 0 would come out clear.
                    d[3] = std::max(d[3], std::min(1.0f, d[3] + a * (1 - d[3])));
                    continue;
                }
                // Premultiplied colour needs no division here: a layer of alpha 0.5 over opaque
                // red keeps 0.5 of the red, and alpha stays 1.
                d[0] = cr + d[0] * (1 - a);
                d[1] = cg + d[1] * (1 - a);
                d[2] = cb + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
                solid[i] = a + solid[i] * (1 - a);
                // A layer less than half opaque doesn't count as a surface, so it causes no inner
                // line of its own.
                if (a >= 0.5f) top[i] = static_cast<int16_t>(li);
            }
        }
    }

    // Rim and fog come before the ink, which takes its colour from what already lies in px.
    if (recipe.rim.colour.a > 0 && recipe.rim.width > 0) PaintRim(recipe, light, width, height, solid, px);
    if (recipe.fog.colour.a > 0) PaintFog(recipe.fog, width, height, px);

    if (options.ink && !layers.empty() && recipe.ink.width > 0) {
        // Line width in output pixels: a fortieth of the smaller side but at least 1, unless the
        // options set it. A side of 256 gives 6.4 and one of 32 gives 1, both then multiplied by
        // the recipe's own width.
        const float inkPx =
            (options.inkWidth > 0 ? options.inkWidth
                                  : std::max(1.0f, static_cast<float>(std::min(image.width, image.height)) / 40.0f)) *
            recipe.ink.width;
        // Chamfer distance (in thirds of a sample) from every covered sample to the nearest uncovered one inside
        // the image; beyond the image edge counts as covered, so full-bleed walls get no frame.
        const int kInf = std::numeric_limits<int>::max() / 4;
        std::vector<int> dist(count);
        // kInf is a quarter of the largest int, so adding 3 or 4 can't overflow. When the picture
        // covers the whole image each distance stays at kInf, and the test below then draws no
        // outline.
        for (size_t i = 0; i < count; ++i) dist[i] = solid[i] >= 0.5f ? kInf : 0;
        auto at = [&](int x, int y) -> int& {
            return dist[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        };
        // A straight step costs 3 and a diagonal one 4, close to 3 times the root of 2. This sweep
        // carries distances from above and from the left, and the reversed one after it from below
        // and from the right; a sample is right only after both.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int& d = at(x, y);
                if (d == 0) continue;
                if (x > 0) d = std::min(d, at(x - 1, y) + 3);
                if (y > 0) d = std::min(d, at(x, y - 1) + 3);
                if (x > 0 && y > 0) d = std::min(d, at(x - 1, y - 1) + 4);
                if (x + 1 < width && y > 0) d = std::min(d, at(x + 1, y - 1) + 4);
            }
        for (int y = height - 1; y >= 0; --y)
            for (int x = width - 1; x >= 0; --x) {
                int& d = at(x, y);
                if (d == 0) continue;
                if (x + 1 < width) d = std::min(d, at(x + 1, y) + 3);
                if (y + 1 < height) d = std::min(d, at(x, y + 1) + 3);
                if (x + 1 < width && y + 1 < height) d = std::min(d, at(x + 1, y + 1) + 4);
                if (x > 0 && y + 1 < height) d = std::min(d, at(x - 1, y + 1) + 4);
            }
        const float outerSamples = inkPx * static_cast<float>(ss);
        // At least 1, because it is also the step of the neighbour loops below, which would never
        // end on 0. A line of 6.4 pixels at two samples a pixel gives 6.
        const int innerReach = std::max(1, static_cast<int>(std::lround(inkPx * 0.5f * static_cast<float>(ss))));
        std::vector<float> ink(count, 0.0f);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                const int d = dist[i];
                float k = 0;
                // Uncovered samples have distance 0 and are passed over, so the outline lies
                // inside the silhouette and doesn't enlarge the picture.
                if (d > 0 && d < kInf) {
                    // A varying line is thin where the light falls on the silhouette and heavy on its far side.
                    float reach = outerSamples;
                    if (recipe.ink.vary > 0) {
                        const float ox = static_cast<float>(x) / static_cast<float>(width) - 0.5f;
                        const float oy = 0.5f - static_cast<float>(y) / static_cast<float>(height);
                        const float len = std::sqrt(ox * ox + oy * oy);
                        // Compares the sample's direction from the image's centre with the light:
                        // 1 towards it, -1 away. With vary 0.5 the line is half as wide on the lit
                        // side and 1.5 times as wide opposite, and the floor of 0.25 below keeps
                        // it from vanishing.
                        const float side = len > 1e-4f ? (ox * light.x + oy * light.y) / len : 0.0f;
                        reach *= std::max(0.25f, 1.0f - recipe.ink.vary * side);
                    }
                    // Full ink as far as reach, then a fade over one more sample: with reach 6, a
                    // distance of 18 thirds gives 1 and one of 21 gives 0.
                    k = eng::Clamp01(reach - static_cast<float>(d) / 3.0f + 1.0f);
                }
                // Where two differently coloured layers meet, the lower-indexed side carries a thinner line.
                if (k < 1 && top[i] >= 0) {
                    const float* c0 = &px[i * 4];
                    for (int dy = -innerReach; dy <= innerReach && k < 1; dy += innerReach)
                        for (int dx = -innerReach; dx <= innerReach; dx += innerReach) {
                            // Leaves the four straight neighbours: at the centre both offsets are
                            // zero, and at the diagonals neither is.
                            if ((dx == 0) == (dy == 0)) continue;
                            const int nx = x + dx, ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                            const size_t j =
                                static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx);
                            // Only a higher layer next to this one counts, so a border is inked
                            // once, on its lower side, and the upper shape keeps its full size.
                            if (top[j] < 0 || top[j] <= top[i]) continue;
                            const float* c1 = &px[j * 4];
                            // Layers of similar colour meet without a line, so a form built from
                            // several shapes reads as one.
                            if (ColourDistance(c0, c1) > 0.35f) {
                                k = 1;
                                break;
                            }
                        }
                }
                ink[i] = k;
            }
        // Applied after the whole map is done, because the search above reads neighbours' colours
        // from px and would otherwise compare against ink.
        for (size_t i = 0; i < count; ++i) {
            if (ink[i] <= 0) continue;
            float* d = &px[i * 4];
            const float a = d[3];
            if (a <= 0) continue;
            // InkOver works on straight colour, so alpha is divided out here and multiplied back
            // in below.
            const eng::Color inkC = InkOver({d[0] / a, d[1] / a, d[2] / a, 1});
            const float k = ink[i];
            d[0] = d[0] * (1 - k) + inkC.r * a * k;
            d[1] = d[1] * (1 - k) + inkC.g * a * k;
            d[2] = d[2] * (1 - k) + inkC.b * a * k;
        }
    }

    // Comes last of the effects, so the shadow is neither fogged nor inked.
    if (recipe.dropShadow.colour.a > 0) PaintDropShadow(recipe.dropShadow, width, height, solid, px);

    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
    const float norm = 1.0f / static_cast<float>(ss * ss);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const size_t i = static_cast<size_t>(y * ss + sy) * static_cast<size_t>(width) +
                                     static_cast<size_t>(x * ss + sx);
                    for (int k = 0; k < 4; ++k) acc[k] += px[i * 4 + static_cast<size_t>(k)];
                }
            uint8_t* out =
                &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
            // Averaging premultiplied samples and dividing by alpha afterwards keeps clear samples
            // from darkening an edge: one opaque red sample among four gives 255, 0, 0 with alpha
            // 64.
            const float a = acc[3] * norm;
            for (int k = 0; k < 3; ++k) {
                const float straight = a > 0 ? acc[k] * norm / a : 0.0f;
                out[k] = static_cast<uint8_t>(std::lround(eng::Clamp01(straight) * 255.0f));
            }
            out[3] = static_cast<uint8_t>(std::lround(eng::Clamp01(a) * 255.0f));
        }
    // Has to follow the conversion to bytes, since it picks out pixels whose final alpha is
    // exactly 0.
    BleedIntoClear(image);
    return image;
}

}  // namespace plat
