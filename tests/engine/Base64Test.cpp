#include <gtest/gtest.h>

#include <string>

#include "engine/Base64.h"

namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(encoded, eng::Base64Encode(plain));
        auto decoded = eng::Base64Decode(encoded);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(plain, *decoded);
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (size_t cut = 254; cut <= 256; ++cut) {  // all three tail lengths
        std::string part = bytes.substr(0, cut);
        std::string text = eng::Base64Encode(part);
        EXPECT_EQ(std::string::npos,
                  text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
        auto back = eng::Base64Decode(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(part, *back);
    }
}

TEST(Base64, RejectsBadLengthsCharactersAndPadding) {
    const char* bad[] = {
        "Zg",         // length not a multiple of 4
        "Zg=",        // likewise
        "Zm9vY",      // likewise
        "Z===",       // padding in the second place
        "====",       // nothing but padding
        "Zg==Zm8=",   // padding before the last group
        "Zm=v",       // a character after padding
        "Zm9v!A==",   // outside the alphabet
        "Zm9v-_==",   // the URL-safe alphabet is not the standard one
        "Zm9\nZg==",  // line breaks are not accepted inside a stored value
        "Zm 9",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(eng::Base64Decode(text));
    }
    EXPECT_FALSE(eng::Base64Decode(std::string("Zm8\0", 4))) << "an embedded zero byte is not a character";
}

}  // namespace
