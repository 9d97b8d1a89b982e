// The shared random generator: seedable, platform-independent, with forced results for tests.
// Integers come from a half-open range [min, max), floats from a closed range [min, max].
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    float Value() { return Range(0.0f, 1.0f); }

    // Tests: the next integer (or float) draws return these values, in order, before the generator resumes.
    void ForceInt(int value) { forcedInts_.push_back(value); }
    void ForceFloat(float value) { forcedFloats_.push_back(value); }
    void ClearForced() { forcedInts_.clear(); forcedFloats_.clear(); }
    size_t PendingForced() const { return forcedInts_.size() + forcedFloats_.size(); }

private:
    uint32_t Next();
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
    std::deque<int> forcedInts_;
    std::deque<float> forcedFloats_;
};

}  // namespace eng
