// Integer sums that pin at the ends of their type's range instead of wrapping round. Counts the player keeps
// (crystals, items, levels) use them, so a count at its limit stays there whatever is added or taken.
#pragma once

#include <concepts>
#include <limits>

namespace eng {

template <std::integral T>
T SaturatingAdd(T a, T b) {
    T out;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
T SaturatingSub(T a, T b) {
    T out;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace eng
