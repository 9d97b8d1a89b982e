/*
 * Builds the whole file in memory, a 44-byte header followed by the samples, and writes it in one
 * go, replacing what the path held.
 */
#include "platform/sound/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace plat {

namespace {

// Low byte first whatever the machine's own order: 48000 (0xBB80) becomes 80 BB 00 00.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool WavWriter::Write(const std::string& path, const std::vector<int16_t>& samples, int sampleRate, int channels,
                      std::string* error) {
    const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2;
    // The RIFF size field is 32 bits and counts all but its first 8 bytes: 36 of header plus the
    // data.
    if (dataBytes > 0xffffffffull - 36 || channels < 1 || sampleRate < 1) {
        if (error) *error = "the recording is too long for a WAV file";
        return false;
    }
    std::string bytes;
    bytes.reserve(44 + static_cast<size_t>(dataBytes));
    bytes += "RIFF";
    Put32(bytes, static_cast<uint32_t>(36 + dataBytes));
    bytes += "WAVEfmt ";
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, static_cast<uint16_t>(channels));
    Put32(bytes, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 48000 * 2 channels * 2 bytes = 192000. The next field is the bytes of one
    // frame, here 4.
    Put32(bytes, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(bytes, static_cast<uint16_t>(channels * 2));
    Put16(bytes, 16);
    bytes += "data";
    Put32(bytes, static_cast<uint32_t>(dataBytes));
    for (int16_t s : samples) Put16(bytes, static_cast<uint16_t>(s));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace plat
