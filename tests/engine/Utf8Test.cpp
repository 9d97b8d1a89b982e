#include <gtest/gtest.h>

#include <string>

#include "engine/Utf8.h"

namespace {

TEST(Utf8, AcceptsWellFormedTextAtTheEdgesOfEachLength) {
    const std::string good[] = {
        "",
        "plain ascii",
        std::string("a\0b", 3),  // U+0000 is a character like any other
        "\xC2\x80",              // U+0080, smallest two-byte
        "\xC3\xA9",              // é
        "\xDF\xBF",              // U+07FF
        "\xE0\xA0\x80",          // U+0800, smallest three-byte
        "\xE2\x82\xAC",          // €
        "\xED\x9F\xBF",          // U+D7FF, just below the surrogates
        "\xEE\x80\x80",          // U+E000, just above them
        "\xEF\xBF\xBF",          // U+FFFF
        "\xF0\x90\x80\x80",      // U+10000, smallest four-byte
        "\xF0\x9D\x84\x9E",      // 𝄞
        "\xF4\x8F\xBF\xBF",      // U+10FFFF, the last code point
    };
    for (const std::string& s : good) EXPECT_TRUE(eng::IsValidUtf8(s)) << testing::PrintToString(s);
}

TEST(Utf8, RejectsOverlongSurrogateOutOfRangeAndTruncatedForms) {
    const std::string bad[] = {
        "\xC0\x80",              // overlong U+0000
        "\xC1\xBF",              // overlong U+007F
        "\xE0\x80\x80",          // overlong in three bytes
        "\xE0\x9F\xBF",          // overlong U+07FF
        "\xF0\x8F\xBF\xBF",      // overlong U+FFFF
        "\xED\xA0\x80",          // U+D800, a surrogate
        "\xED\xBF\xBF",          // U+DFFF
        "\xF4\x90\x80\x80",      // U+110000
        "\xF5\x80\x80\x80",      // lead byte beyond the range
        "\xF8\x88\x80\x80\x80",  // five-byte forms do not exist
        "\xFE",
        "\xFF",
        "\x80",          // a lone continuation byte
        "\xC3",          // truncated two-byte
        "\xE2\x82",      // truncated three-byte
        "\xF0\x9D\x84",  // truncated four-byte
        "ok\xC3",        // truncated at the very end
        "\xC3\x28",      // the second byte is not a continuation
        "\xE2\x28\xAC",
    };
    for (const std::string& s : bad) EXPECT_FALSE(eng::IsValidUtf8(s)) << testing::PrintToString(s);
}

}  // namespace
