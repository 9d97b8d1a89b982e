/*
 * Pins the text form of floats: at most seven significant digits, no trailing zeros, and an
 * exponent of at least two digits for very large or small values. Non-finite values get fixed
 * names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/NumberFormat.h"

namespace {

TEST(NumberFormat, GeneralFormWithSevenSignificantDigits) {
    // The limits are tested from both sides: 9999999 stays plain while 10000000 becomes 1E+07, and
    // 0.0001 stays plain while 0.00001 becomes 1E-05. Negative zero loses its sign.
    const std::pair<float, const char*> cases[] = {
        {5.0f, "5"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},  // the float 0.100000001... shows as written
        {0.1f + 0.2f, "0.3"},
        {-2.5f, "-2.5"},
        {100.0f, "100"},
        {1.0f / 3.0f, "0.3333333"},
        {123.456f, "123.456"},
        {1234567.0f, "1234567"},
        {1234567.8f, "1234568"},  // rounds to seven digits
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},  // eight digits switch to the exponent form
        {12345678.0f, "1.234568E+07"},
        {1e38f, "1E+38"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},  // below 1e-4 the exponent form is used
        {0.000015f, "1.5E-05"},
        {1e-10f, "1E-10"},
        {0.0f, "0"},
        {-0.0f, "0"},
    };
    for (auto [value, want] : cases) EXPECT_EQ(want, eng::FormatGeneral(value)) << value;
}

TEST(NumberFormat, NonFiniteValuesAreNamed) {
    EXPECT_EQ("NaN", eng::FormatGeneral(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ("Infinity", eng::FormatGeneral(std::numeric_limits<float>::infinity()));
    // Infinity keeps its sign, unlike zero.
    EXPECT_EQ("-Infinity", eng::FormatGeneral(-std::numeric_limits<float>::infinity()));
}

}  // namespace
