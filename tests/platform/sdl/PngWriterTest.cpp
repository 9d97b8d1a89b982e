// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sdl/PngWriter.h"
#include "tests/platform/sdl/PngReader.h"

// Checks the PNG writer's checksums, its encoded bytes and its file output. The round trip goes
// through pngtest::Decode, which calls the writer's own Crc32 and Adler32, so a mistake in either
// would cancel out there. Comparing them with known values here is what pins them down.
TEST(PngWriterTest, ChecksumsMatchTheStandardValues) {
    const std::string text = "123456789";
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(plat::PngWriter::Crc32(p, text.size()), 0xCBF43926u);
    EXPECT_EQ(plat::PngWriter::Adler32(p, text.size()), 0x091E01DEu);
    const uint8_t iend[4] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(plat::PngWriter::Crc32(iend, 4), 0xAE426082u);
}

TEST(PngWriterTest, ReadsBackPixelForPixelAtSmallAndMultiBlockSizes) {
    // 200 x 120 RGBA is 96 120 bytes of rows: more than one stored deflate block.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{200, 120}, std::pair{1, 1}}) {
        plat::RgbaImage img;
        img.width = w;
        img.height = h;
        img.pixels.resize(static_cast<size_t>(w * h * 4));
        // The i / 7 term shifts the pattern as it goes on, so it does not simply repeat every 256
        // bytes and misplaced data shows up as a difference.
        for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);
        const std::vector<uint8_t> file = plat::PngWriter::Encode(img);
        std::string why;
        const auto back = pngtest::Decode(file, &why);
        // Stops the test here on failure, since back is dereferenced below.
        ASSERT_TRUE(back) << w << "x" << h << ": " << why;
        EXPECT_EQ(back->width, w);
        EXPECT_EQ(back->height, h);
        EXPECT_EQ(back->pixels, img.pixels) << w << "x" << h;
    }
}

TEST(PngWriterTest, EmptyOrInconsistentImagesAndUnwritablePathsFail) {
    plat::RgbaImage empty;
    EXPECT_TRUE(plat::PngWriter::Encode(empty).empty());
    plat::RgbaImage wrong;
    // A 4 x 4 image needs 64 bytes of pixels; with 10, Encode returns no bytes at all.
    wrong.width = 4;
    wrong.height = 4;
    wrong.pixels.resize(10);
    EXPECT_TRUE(plat::PngWriter::Encode(wrong).empty());

    plat::RgbaImage one;
    one.width = one.height = 1;
    one.pixels = {1, 2, 3, 4};
    std::string error;
    EXPECT_FALSE(plat::PngWriter::Write("/nonexistent-folder/x.png", one, &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
    const std::string path = testing::TempDir() + "png_writer_one.png";
    ASSERT_TRUE(plat::PngWriter::Write(path, one, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must hold exactly what Encode returns, which is why it is read in binary mode.
    EXPECT_EQ(bytes, plat::PngWriter::Encode(one));
    std::remove(path.c_str());
}

#endif  // RUNES_HAVE_SDL
