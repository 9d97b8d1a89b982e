// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <limits>

#include "platform/sdl/PictureRaster.h"

namespace {

// Builds small picture recipes in code, paints them with plat::PictureRaster and checks single
// pixels or pixel counts of the result. Shape and Recipe assemble the input, Paint turns it into a
// square RGBA image, and At reads one pixel back. Shapes are given in a unit square with y
// pointing up, while pixels count rows from the top, so a low shape shows up at high row numbers.
// The tests share only constant colours and can run in any order.
PictureShape Shape(const std::string& kind, std::vector<float> params, eng::Color colour, float width = 0) {
    PictureShape s;
    s.kind = kind;
    s.params = std::move(params);
    s.colour = colour;
    s.width = width;
    return s;
}

PictureRecipe Recipe(std::vector<PictureShape> shapes) {
    PictureRecipe r;
    r.name = "test";
    r.shapes = std::move(shapes);
    return r;
}

struct Px {
    int r, g, b, a;
};

Px RgbaAt(const plat::RgbaImage& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Ink is on unless a test turns it off. Tests that compare plain colours or exact coverage pass
// false, because an ink line darkens the pixels it runs over.
plat::RgbaImage Paint(const PictureRecipe& r, int size = 64, bool ink = true) {
    plat::RasterOptions o;
    o.width = o.height = size;
    o.ink = ink;
    return plat::PictureRaster::Paint(r, o);
}

const eng::Color kRed{1, 0, 0, 1};
const eng::Color kBlue{0, 0, 1, 1};

}  // namespace

TEST(PictureRasterTest, ShapesLandWhereTheUnitSquareSaysWithYUp) {
    struct Case {
        const char* what;
        PictureShape shape;
        int insideX, insideY, outsideX, outsideY;  // pixels of a 64 x 64 image, row 0 at the top
    };
    const Case cases[] = {
        {"circle", Shape("circle", {0.5f, 0.5f, 0.25f}, kRed), 32, 32, 4, 4},
        {"rect low", Shape("rect", {0, 0, 1, 0.25f}, kRed), 32, 60, 32, 20},
        {"poly upper-left triangle", Shape("poly", {0, 1, 1, 1, 0, 0}, kRed), 8, 8, 56, 56},
        {"ring", Shape("ring", {0.5f, 0.5f, 0.4f}, kRed, 0.1f), 32, 6, 32, 32},
        {"line", Shape("line", {0.1f, 0.5f, 0.9f, 0.5f}, kRed, 0.1f), 32, 32, 32, 10},
    };
    for (const Case& c : cases) {
        const plat::RgbaImage img = Paint(Recipe({c.shape}), 64, false);
        EXPECT_EQ(RgbaAt(img, c.insideX, c.insideY).a, 255) << c.what;
        EXPECT_GT(RgbaAt(img, c.insideX, c.insideY).r, 200) << c.what;
        EXPECT_EQ(RgbaAt(img, c.outsideX, c.outsideY).a, 0) << c.what;
    }
}

TEST(PictureRasterTest, InkLinesTheSilhouetteInsideButNotAlongTheImageEdge) {
    // A disc: its rim is dark, its middle keeps its colour, the outside stays clear.
    const plat::RgbaImage disc = Paint(Recipe({Shape("circle", {0.5f, 0.5f, 0.4f}, kRed)}), 80);
    const Px rim = RgbaAt(disc, 40, 40 - 31);  // just inside the top of the disc (radius 32 px)
    EXPECT_EQ(rim.a, 255);
    EXPECT_LT(rim.r, 120) << "the silhouette's edge is inked";
    EXPECT_GT(RgbaAt(disc, 40, 40).r, 230);
    EXPECT_EQ(RgbaAt(disc, 2, 2).a, 0);

    // A wall that fills the picture gets no frame at the picture's border: it tiles into the room.
    const plat::RgbaImage wall = Paint(Recipe({Shape("rect", {0, 0, 1, 1}, kRed)}), 64);
    EXPECT_GT(RgbaAt(wall, 0, 32).r, 230);
    EXPECT_GT(RgbaAt(wall, 32, 0).r, 230);
}

TEST(PictureRasterTest, WhereDifferentColoursMeetALineIsDrawn) {
    // Blue over red: the seam between them is dark, both far sides keep their colour.
    const PictureRecipe r = Recipe({Shape("rect", {0, 0, 1, 1}, kRed), Shape("rect", {0.5f, 0, 0.5f, 1}, kBlue)});
    const plat::RgbaImage img = Paint(r, 64);
    const Px seam = RgbaAt(img, 31, 32);
    EXPECT_LT(seam.r, 100);
    EXPECT_GT(RgbaAt(img, 10, 32).r, 230);
    EXPECT_GT(RgbaAt(img, 54, 32).b, 230);
    // Without ink the seam is a clean step.
    EXPECT_GT(RgbaAt(Paint(r, 64, false), 31, 32).r, 230);
}

TEST(PictureRasterTest, LaterLayersCoverEarlierOnesAndAlphaBlends) {
    const PictureRecipe r = Recipe({Shape("rect", {0, 0, 1, 1}, kRed), Shape("rect", {0, 0, 1, 1}, {0, 0, 1, 0.5f})});
    const Px p = RgbaAt(Paint(r, 16, false), 8, 8);
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_NEAR(p.b, 128, 3);
    EXPECT_EQ(p.a, 255);
}

TEST(PictureRasterTest, MalformedOrEmptyRecipesDrawNothing) {
    // A circle with one number instead of three, a polygon with two points, and a kind that draws
    // nothing. Bad shapes are skipped without an error, and the image still has its full 16 * 16 *
    // 4 bytes, all clear.
    const PictureRecipe bad = Recipe(
        {Shape("circle", {0.5f}, kRed), Shape("poly", {0, 0, 1, 1}, kRed), Shape("star", {0.5f, 0.5f, 0.5f}, kRed)});
    for (const PictureRecipe& r : {bad, Recipe({})}) {
        const plat::RgbaImage img = Paint(r, 16);
        ASSERT_EQ(img.pixels.size(), 16u * 16u * 4u);
        int opaque = 0;
        for (size_t i = 3; i < img.pixels.size(); i += 4) opaque += img.pixels[i] != 0;
        EXPECT_EQ(opaque, 0);
    }
}

TEST(PictureRasterTest, HugeOrEndlessNumbersSaturateInsteadOfOverflowing) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const PictureRecipe far =
        Recipe({Shape("circle", {1e30f, 0.5f, 0.1f}, kRed), Shape("circle", {-1e30f, -1e30f, 0.1f}, kRed),
                Shape("circle", {0.5f, 0.5f, nan}, kRed), Shape("poly", {nan, 0, 1, inf, -inf, 1}, kRed)});
    const plat::RgbaImage none = Paint(far, 16);
    int opaque = 0;
    for (size_t i = 3; i < none.pixels.size(); i += 4) opaque += none.pixels[i] != 0;
    EXPECT_EQ(opaque, 0);

    const plat::RgbaImage endless = Paint(Recipe({Shape("rect", {0.5f, 0.5f, inf, 1e30f}, kRed)}), 16, false);
    EXPECT_EQ(RgbaAt(endless, 15, 0).a, 255) << "the rectangle runs off the top right";
    EXPECT_EQ(RgbaAt(endless, 0, 15).a, 0);

    int columns = 0, rows = 0;
    ASSERT_TRUE(plat::PictureRaster::IsFlipbook(Recipe({Shape("grid", {1e30f, -1e30f}, kRed)}), &columns, &rows));
    EXPECT_EQ(columns, 16);
    EXPECT_EQ(rows, 1);
    ASSERT_TRUE(plat::PictureRaster::IsFlipbook(Recipe({Shape("grid", {nan, 3e9f}, kRed)}), &columns, &rows));
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rows, 16);
}

TEST(PictureRasterTest, AnEyeFlipbookBlinksAcrossItsFirstRow) {
    // The flipbook's cells: column 0 of row 0 is open, column 2 shut. Count white (eyeball) pixels per cell.
    PictureRecipe eye =
        Recipe({Shape("grid", {4, 4}, {1, 0.9f, 0.4f, 1}), Shape("circle", {0.5f, 0.5f, 0.45f}, eng::Color::White())});
    int columns = 0, rows = 0;
    ASSERT_TRUE(plat::PictureRaster::IsFlipbook(eye, &columns, &rows));
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 4);
    const plat::RgbaImage img = Paint(eye, 128);
    auto visible = [&](int cellX, int cellY) {
        int n = 0;
        for (int y = cellY * 32; y < cellY * 32 + 32; ++y)
            for (int x = cellX * 32; x < cellX * 32 + 32; ++x) n += RgbaAt(img, x, y).a > 128;
        return n;
    };
    const int open = visible(0, 0), half = visible(1, 0), shut = visible(2, 0);
    EXPECT_GT(open, half);
    EXPECT_GT(half, shut);
    EXPECT_GT(open, 400);
    EXPECT_FALSE(plat::PictureRaster::IsFlipbook(Recipe({Shape("circle", {0.5f, 0.5f, 0.5f}, kRed)})));
}

TEST(PictureRasterTest, ClearPixelsTakeTheirNeighboursColourSoScaledEdgesStayBright) {
    const plat::RgbaImage img = Paint(Recipe({Shape("rect", {0, 0, 0.5f, 1}, kRed)}), 16, false);
    const Px outside = RgbaAt(img, 8, 8);  // the first clear column beside the red half
    EXPECT_EQ(outside.a, 0);
    EXPECT_GT(outside.r, 200);
}

namespace {

int Brightness(const plat::RgbaImage& img, int x, int y) {
    const Px p = RgbaAt(img, x, y);
    return p.r + p.g + p.b;
}

}  // namespace

// Each look changes the picture where it says and nowhere else: painted with the look and without, the pixel
// named moves the way the look promises, and a pixel the look leaves alone stays as it was.
TEST(PictureRasterTest, GradientsAndTonesColourAShapeAcrossItsBounds) {
    PictureShape linear = Shape("rect", {0, 0, 1, 1}, kRed);
    linear.gradient.kind = PictureGradient::Kind::Linear;
    linear.gradient.to = kBlue;  // angle 90: red at the bottom, blue at the top
    const plat::RgbaImage l = Paint(Recipe({linear}), 64, false);
    EXPECT_GT(RgbaAt(l, 32, 62).r, 230);
    EXPECT_LT(RgbaAt(l, 32, 62).b, 25);
    EXPECT_GT(RgbaAt(l, 32, 1).b, 230);
    EXPECT_NEAR(RgbaAt(l, 32, 32).r, 128, 12);

    PictureShape sideways = linear;
    sideways.gradient.angle = 0;  // left to right
    const plat::RgbaImage sw = Paint(Recipe({sideways}), 64, false);
    EXPECT_GT(RgbaAt(sw, 1, 10).r, 230);
    EXPECT_GT(RgbaAt(sw, 62, 10).b, 230);

    PictureShape radial = Shape("circle", {0.5f, 0.5f, 0.5f}, kRed);
    radial.gradient.kind = PictureGradient::Kind::Radial;
    radial.gradient.to = kBlue;
    const plat::RgbaImage r = Paint(Recipe({radial}), 64, false);
    EXPECT_GT(RgbaAt(r, 32, 32).r, 230);
    EXPECT_GT(RgbaAt(r, 32, 2).b, RgbaAt(r, 32, 2).r);

    // Light from the upper left (the default): the highlight there, the shadow tone at the lower right, the
    // base colour between.
    PictureShape toned = Shape("circle", {0.5f, 0.5f, 0.45f}, {0.5f, 0.5f, 0.5f, 1});
    toned.tones.on = true;
    toned.tones.shadow = {0.1f, 0.1f, 0.3f, 1};
    toned.tones.highlight = {1, 1, 0.8f, 1};
    const plat::RgbaImage t = Paint(Recipe({toned}), 64, false);
    EXPECT_GT(RgbaAt(t, 18, 18).r, 240);
    EXPECT_LT(RgbaAt(t, 46, 46).r, 40);
    EXPECT_NEAR(RgbaAt(t, 32, 32).r, 128, 3);
    PictureRecipe fromRight = Recipe({toned});
    fromRight.light = 0;
    const plat::RgbaImage tr = Paint(fromRight, 64, false);
    EXPECT_GT(RgbaAt(tr, 58, 32).r, 240);
    EXPECT_LT(RgbaAt(tr, 6, 32).r, 40);
}

TEST(PictureRasterTest, AddedLightBrightensWhatLiesBelowAndIsNoPartOfTheSilhouette) {
    PictureShape glow = Shape("circle", {0.5f, 0.5f, 0.2f}, {0, 1, 0, 1});
    glow.additive = true;
    const plat::RgbaImage over = Paint(Recipe({Shape("rect", {0, 0, 0.5f, 1}, kRed), glow}), 64, true);
    const Px lit = RgbaAt(over, 26, 32);  // red below, green added: yellow
    EXPECT_GT(lit.r, 230);
    EXPECT_GT(lit.g, 230);
    const Px alone = RgbaAt(over, 38, 32);  // green over nothing shows as itself
    EXPECT_GT(alone.g, 200);
    EXPECT_GT(alone.a, 200);
    // The ink follows the red silhouette only: no dark ring where the glow ends.
    const Px glowEdge = RgbaAt(over, 32 + 12, 32);
    EXPECT_TRUE(glowEdge.a == 0 || glowEdge.g > 150);
}

TEST(PictureRasterTest, RimLightsTheEdgeFacingTheLightOnly) {
    PictureRecipe plain = Recipe({Shape("circle", {0.5f, 0.5f, 0.4f}, {0.3f, 0.2f, 0.4f, 1})});
    PictureRecipe rimmed = plain;
    rimmed.rim.colour = {0.6f, 0.9f, 1, 1};
    rimmed.rim.width = 0.06f;
    const plat::RgbaImage a = Paint(plain, 64, false), b = Paint(rimmed, 64, false);
    // Just inside the upper-left edge (light at 135 degrees) and just inside the lower-right edge.
    EXPECT_GT(Brightness(b, 15, 15), Brightness(a, 15, 15) + 150);
    EXPECT_EQ(Brightness(b, 48, 48), Brightness(a, 48, 48));
    EXPECT_EQ(Brightness(b, 32, 32), Brightness(a, 32, 32));
    // A full-bleed wall's edge is the image's, not the silhouette's: no rim along it.
    PictureRecipe wall = Recipe({Shape("rect", {0, 0, 1, 1}, {0.3f, 0.2f, 0.4f, 1})});
    wall.rim = rimmed.rim;
    const plat::RgbaImage w = Paint(wall, 64, false);
    EXPECT_EQ(Brightness(w, 1, 1), Brightness(w, 32, 32));
}

TEST(PictureRasterTest, ADropShadowFallsSoftlyBesideTheShapeAndUnderIt) {
    PictureRecipe plain = Recipe({Shape("circle", {0.4f, 0.6f, 0.25f}, kRed)});
    PictureRecipe shadowed = plain;
    shadowed.dropShadow.colour = {0, 0, 0, 0.6f};
    shadowed.dropShadow.offset = {0.15f, -0.15f};
    shadowed.dropShadow.blur = 0.04f;
    const plat::RgbaImage a = Paint(plain, 64, true), b = Paint(shadowed, 64, true);
    // Below and right of the circle, where only the shadow reaches: dark and partly opaque.
    EXPECT_EQ(RgbaAt(a, 40, 40).a, 0);
    EXPECT_GT(RgbaAt(b, 40, 40).a, 60);
    EXPECT_LT(Brightness(b, 40, 40), 40);
    // Soft: its alpha falls off over several pixels at its edge rather than at once.
    int partial = 0;
    for (int x = 40; x < 64; ++x) {
        const int alpha = RgbaAt(b, x, 40).a;
        partial += alpha > 10 && alpha < RgbaAt(b, 40, 40).a - 10;
    }
    EXPECT_GE(partial, 2);
    // The shape itself is untouched.
    EXPECT_EQ(Brightness(b, 25, 25), Brightness(a, 25, 25));
}

TEST(PictureRasterTest, FogThickensTowardsTheTopAndAVaryingInkIsHeavierOnTheShadowSide) {
    PictureRecipe wall = Recipe({Shape("rect", {0, 0, 1, 1}, kRed)});
    wall.fog.colour = {0, 0, 1, 0.8f};
    wall.fog.from = 0.5f;
    wall.fog.to = 1.0f;
    const plat::RgbaImage f = Paint(wall, 64, false);
    EXPECT_GT(RgbaAt(f, 32, 60).r, 250);  // the bottom half is clear of it
    EXPECT_EQ(RgbaAt(f, 32, 60).b, 0);
    EXPECT_GT(RgbaAt(f, 32, 1).b, 180);
    EXPECT_LT(RgbaAt(f, 32, 1).r, 70);

    // Dark pixels along the diagonal, from the upper-left edge inwards and from the lower-right edge inwards.
    auto inkRun = [](const plat::RgbaImage& img, int from, int step) {
        int run = 0;
        for (int i = from; i >= 0 && i < img.width; i += step) {
            if (RgbaAt(img, i, i).a == 0) continue;
            if (RgbaAt(img, i, i).r > 120) break;
            ++run;
        }
        return run;
    };
    PictureRecipe even = Recipe({Shape("circle", {0.5f, 0.5f, 0.45f}, kRed)});
    PictureRecipe varied = even;
    varied.ink.vary = 1;
    const plat::RgbaImage e = Paint(even, 128), v = Paint(varied, 128);
    EXPECT_NEAR(inkRun(e, 0, 1), inkRun(e, 127, -1), 1);
    EXPECT_GT(inkRun(v, 127, -1), inkRun(v, 0, 1) + 2);
    PictureRecipe none = even;
    none.ink.width = 0;
    EXPECT_EQ(inkRun(Paint(none, 128), 0, 1), 0);
}

#endif  // RUNES_HAVE_SDL
