// Writes 16-bit PCM audio as a WAV file (RIFF, little-endian), the form every sound tool reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class WavWriter {
public:
    // `samples` interleaved by channel. False with `error` set when the file cannot be written.
    static bool Write(const std::string& path, const std::vector<int16_t>& samples, int sampleRate, int channels,
                      std::string* error);
};

}  // namespace plat
