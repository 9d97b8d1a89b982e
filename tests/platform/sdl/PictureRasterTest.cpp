// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <limits>

#include "platform/sdl/PictureRaster.h"

namespace {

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

#endif  // RUNES_HAVE_SDL
