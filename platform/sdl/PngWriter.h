// Writes RGBA images as PNG files with our own small encoder: the image data goes into stored (uncompressed)
// deflate blocks, so no compression library is needed. Files are larger than usual but every viewer reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/PictureRaster.h"

namespace plat {

class PngWriter {
public:
    // The whole file: signature, header, image data, end. An empty image encodes nothing (empty result).
    static std::vector<uint8_t> Encode(const RgbaImage& image);
    // False, with a message naming the path, when the file cannot be written.
    static bool Write(const std::string& path, const RgbaImage& image, std::string* error);

    // The checksums PNG and zlib use, exposed for the tests that read our files back.
    static uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
    static uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);
};

}  // namespace plat
