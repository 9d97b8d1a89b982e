/*
 * Checks how pixel coordinates map to the stored array: reads outside the image clamp or wrap by
 * wrapMode, writes outside a clamped image are dropped, and a negative size gives an empty image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Texture2D.h"

namespace {

TEST(Texture2D, RowZeroIsTheBottomAndEdgesClamp) {
    eng::Texture2D t(16, 16);
    EXPECT_EQ(256u, t.GetPixels().size());
    EXPECT_EQ(eng::Color::Clear(), t.GetPixel(3, 4)) << "a new image is transparent";
    t.SetPixel(2, 0, eng::Color::Black());
    t.SetPixel(15, 15, eng::Color::Red());
    EXPECT_EQ(eng::Color::Black(), t.GetPixels()[2]) << "pixel (x, y) is element x + width * y";
    EXPECT_EQ(eng::Color::Red(), t.GetPixels()[255]);
    // Each axis clamps by itself: (2, -5) reads (2, 0), and (40, 99) reads (15, 15).
    EXPECT_EQ(eng::Color::Black(), t.GetPixel(2, -5));
    EXPECT_EQ(eng::Color::Red(), t.GetPixel(40, 99));
    // If writes clamped as reads do, these two would land on (0, 0) and (15, 0).
    t.SetPixel(-1, 0, eng::Color::White());
    t.SetPixel(16, 0, eng::Color::White());
    for (const eng::Color& c : t.GetPixels()) EXPECT_NE(eng::Color::White(), c) << "writes outside are dropped";
}

TEST(Texture2D, RepeatWrapsAroundBothWays) {
    eng::Texture2D t(4, 2);
    t.wrapMode = eng::Texture2D::WrapMode::Repeat;
    t.SetPixel(1, 1, eng::Color::Red());
    EXPECT_EQ(eng::Color::Red(), t.GetPixel(5, 3));
    // Negative coordinates wrap upwards: in a 4 by 2 image, -3 becomes 1 and -1 becomes 1. The
    // bare % operator would give -3 and -1.
    EXPECT_EQ(eng::Color::Red(), t.GetPixel(-3, -1));
    EXPECT_EQ(eng::Color::Clear(), t.GetPixel(-4, -1));
}

TEST(Texture2D, SetPixelsAndApplyAndDegenerateSizes) {
    eng::Texture2D t(2, 2);
    std::vector<eng::Color> px(4, eng::Color::Black());
    px[3] = eng::Color::White();
    unsigned v = t.version();
    t.SetPixels(px);
    t.Apply();
    EXPECT_EQ(eng::Color::White(), t.GetPixel(1, 1));
    // SetPixels and Apply together raise the version by exactly one.
    EXPECT_EQ(v + 1, t.version());

    eng::Texture2D bad(-4, 8);
    EXPECT_EQ(0, bad.width());
    EXPECT_TRUE(bad.GetPixels().empty());
    EXPECT_EQ(eng::Color::Clear(), bad.GetPixel(0, 0));
    // Nothing is checked afterwards; the write just has to return without touching the empty
    // array.
    bad.SetPixel(0, 0, eng::Color::Red());
}

}  // namespace
