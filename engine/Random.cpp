#include "engine/Random.h"

namespace eng {

// PCG32 (XSH RR): small, fast and identical on every platform, unlike the standard distributions.
void Random::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    Next();
    state_ += seed;
    Next();
}

uint32_t Random::Next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (!forcedInts_.empty()) {
        int v = forcedInts_.front();
        forcedInts_.pop_front();
        return v;
    }
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the draw exactly uniform.
    uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    uint32_t r;
    do { r = Next(); } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + (r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (!forcedFloats_.empty()) {
        float v = forcedFloats_.front();
        forcedFloats_.pop_front();
        return v;
    }
    // 24 random bits over [0, 2^24] inclusive so both ends can be drawn.
    uint32_t r = Next() % ((1u << 24) + 1u);
    float t = static_cast<float>(r) / static_cast<float>(1u << 24);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace eng
