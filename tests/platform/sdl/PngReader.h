// Reads back the PNG files the frontend writes, checking every rule a viewer checks (signature, chunk CRCs,
// header fields, zlib header and checksum, stored deflate blocks, filter bytes), so tests can look at pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/PictureRaster.h"
#include "platform/sdl/PngWriter.h"

namespace pngtest {

// Turns PNG bytes back into an RgbaImage, accepting only 8-bit RGBA in stored blocks with
// unfiltered rows. Load reads a file and hands its bytes to Decode, which walks the chunks, joins
// the IDAT data, unpacks the blocks and strips each row's filter byte. Failures return nullopt
// with the reason in *why, so why must not be null. Get32 reads big-endian and checks no bounds:
// its callers make sure four bytes are there.
inline uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

inline std::optional<plat::RgbaImage> Decode(const std::vector<uint8_t>& d, std::string* why) {
    auto fail = [why](const std::string& w) -> std::optional<plat::RgbaImage> {
        *why = w;
        return std::nullopt;
    };
    static const uint8_t kSig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (d.size() < 8 || !std::equal(kSig, kSig + 8, d.begin())) return fail("no PNG signature");
    plat::RgbaImage img;
    std::vector<uint8_t> z;
    bool ended = false;
    for (size_t at = 8; at < d.size();) {
        // Length, type and CRC take four bytes each, so even an empty chunk needs 12.
        if (at + 12 > d.size()) return fail("truncated chunk");
        const uint32_t len = Get32(d, at);
        if (at + 12 + len > d.size()) return fail("chunk runs past the end");
        const std::string type(d.begin() + static_cast<long>(at + 4), d.begin() + static_cast<long>(at + 8));
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the size len + 4.
        if (plat::PngWriter::Crc32(&d[at + 4], len + 4) != Get32(d, at + 8 + len)) return fail(type + ": bad CRC");
        const size_t data = at + 8;
        if (type == "IHDR") {
            if (len != 13) return fail("IHDR length");
            img.width = static_cast<int>(Get32(d, data));
            img.height = static_cast<int>(Get32(d, data + 4));
            if (d[data + 8] != 8 || d[data + 9] != 6 || d[data + 10] || d[data + 11] || d[data + 12])
                return fail("not 8-bit RGBA, deflate, no interlace");
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks at any byte, so it is joined
            // before being unpacked.
            z.insert(z.end(), d.begin() + static_cast<long>(data), d.begin() + static_cast<long>(data + len));
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    if (!ended) return fail("no IEND");
    // Two header bytes and four of checksum make 6 the minimum. The header read as one number must
    // divide by 31, as 0x7801 = 30721 = 31 * 991 does.
    if (z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[0] & 0x0F) != 8) return fail("bad zlib header");
    std::vector<uint8_t> raw;
    size_t p = 2;
    for (bool last = false; !last;) {
        if (p + 5 > z.size()) return fail("truncated deflate block");
        last = z[p] & 1;
        if ((z[p] >> 1) != 0) return fail("not a stored block");
        // Block lengths are little-endian, unlike PNG's own numbers, and are followed by their
        // complement: 5 is stored as 05 00 FA FF.
        const size_t n = z[p + 1] | (z[p + 2] << 8);
        if ((n ^ (z[p + 3] | (z[p + 4] << 8))) != 0xFFFF) return fail("stored length check");
        if (p + 5 + n > z.size()) return fail("stored block runs past the end");
        raw.insert(raw.end(), z.begin() + static_cast<long>(p + 5), z.begin() + static_cast<long>(p + 5 + n));
        p += 5 + n;
    }
    // Exactly the checksum's four bytes must remain; testing that first keeps Get32 in range.
    if (p + 4 != z.size() || plat::PngWriter::Adler32(raw.data(), raw.size()) != Get32(z, p))
        return fail("bad Adler-32");
    // Each row is preceded by a filter byte, so a 3 x 2 image unpacks to (12 + 1) * 2 = 26 bytes.
    const size_t row = static_cast<size_t>(img.width) * 4;
    if (raw.size() != (row + 1) * static_cast<size_t>(img.height)) return fail("wrong amount of image data");
    for (int y = 0; y < img.height; ++y) {
        const size_t at = static_cast<size_t>(y) * (row + 1);
        if (raw[at] != 0) return fail("a row uses a filter");
        img.pixels.insert(img.pixels.end(), raw.begin() + static_cast<long>(at + 1),
                          raw.begin() + static_cast<long>(at + 1 + row));
    }
    return img;
}

inline std::optional<plat::RgbaImage> Load(const std::string& path, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = path + ": cannot be read";
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, why);
}

}  // namespace pngtest
