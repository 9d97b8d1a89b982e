/*
 * Encode builds a complete PNG in memory and Write puts those bytes on disk. The pixel rows are
 * gathered into one buffer, cut into blocks inside a zlib stream, and wrapped by Chunk, which adds
 * the length and the checksum. The two checksums cover different spans: Crc32 a chunk's type and
 * data, Adler32 the rows before they are cut into blocks. An empty result is how Encode refuses an
 * image, and Write turns that into a message.
 */
#include "platform/sdl/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

namespace plat {

namespace {

// Built on the first call and kept. Each entry is the result of eight single-bit steps for one
// byte value, so Crc32 can advance a whole byte with one lookup.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// High byte first whatever the machine's own order: 540 is written as 0, 0, 2, 28.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the start is marked after
    // the length is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, PngWriter::Crc32(out.data() + start, out.size() - start));
}

}  // namespace

// The inversions on entry and exit cancel between calls, so passing an earlier result as `crc`
// continues it over the next piece of data.
uint32_t PngWriter::Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& t = CrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = t[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reducing at every byte keeps both sums far from overflow. One byte 97 from the start value 1
// gives a = 98 and b = 98, so 0x00620062.
uint32_t PngWriter::Adler32(const uint8_t* data, size_t size, uint32_t adler) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> PngWriter::Encode(const RgbaImage& image) {
    std::vector<uint8_t> out;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    // Rows are copied by pointer further down, so the buffer must hold exactly width * height * 4
    // bytes.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != rowBytes * static_cast<size_t>(image.height))
        return out;
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    out.insert(out.end(), kSignature, kSignature + 8);

    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(image.width));
    Put32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, standard filters, no interlace
    Chunk(out, "IHDR", header);

    // Every row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const uint8_t* row = image.pixels.data() + rowBytes * static_cast<size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    std::vector<uint8_t> z;
    // Five header bytes per block; the 16 covers the last block's header, the two zlib bytes and
    // the checksum.
    z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    z.push_back(0x78);  // deflate, 32K window
    z.push_back(0x01);  // no preset dictionary, check bits make 0x7801 a multiple of 31
    size_t pos = 0;
    do {
        // A stored block has a 16-bit length. 70000 bytes become a block of 65535 and a last one
        // of 4465.
        const size_t len = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);  // stored block
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        // The length is repeated with its bits inverted, as the format demands; both go low byte
        // first, unlike the chunk fields.
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + len));
        pos += len;
    } while (pos < raw.size());
    Put32(z, Adler32(raw.data(), raw.size()));
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

bool PngWriter::Write(const std::string& path, const RgbaImage& image, std::string* error) {
    const std::vector<uint8_t> bytes = Encode(image);
    if (bytes.empty()) {
        if (error) *error = path + ": the image is empty";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace plat
