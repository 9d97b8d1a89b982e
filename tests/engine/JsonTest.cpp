#include <gtest/gtest.h>

#include <string>

#include "engine/Json.h"

namespace {

TEST(Json, WritesCompactlyInInsertionOrder) {
    eng::Json j;
    j["zeta"] = 1;
    j["alpha"] = "two";
    j["list"] = eng::Json::array({1.5, true, nullptr});
    EXPECT_EQ(R"({"zeta":1,"alpha":"two","list":[1.5,true,null]})", eng::JsonDump(j));
    auto back = eng::JsonParse(eng::JsonDump(j));
    ASSERT_TRUE(back);
    EXPECT_EQ(j, *back);
}

TEST(Json, BadTextAnswersAnErrorInsteadOfThrowing) {
    std::string error;
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}"}) {
        SCOPED_TRACE(text);
        error.clear();
        EXPECT_FALSE(eng::JsonParse(text, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(eng::JsonParse("\"\xC3\x28\"")) << "strings must be UTF-8";
    EXPECT_NO_THROW(eng::JsonDump(eng::Json(std::string("\xFF")))) << "bad bytes are replaced when written";
}

}  // namespace
