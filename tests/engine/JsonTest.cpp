/*
 * Checks the two ends of the JSON layer: dumping to compact text and parsing text back into an
 * optional value. Parsing must report failure by an empty result and an error string, including
 * for input nested deeply enough to threaten the stack of a recursive parser. Key order is part of
 * the contract, so several tests compare exact text or the sequence of keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The last text is a complete object followed by a stray brace, so leftover text after a valid
    // value must be refused too.
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}"}) {
        SCOPED_TRACE(text);
        // Cleared for each text, so an error left by the previous one cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(eng::JsonParse(text, &error));
        EXPECT_FALSE(error.empty());
    }
    // The byte C3 opens a two-byte sequence, but 28 is an ordinary parenthesis and cannot continue
    // it.
    EXPECT_FALSE(eng::JsonParse("\"\xC3\x28\"")) << "strings must be UTF-8";
    EXPECT_NO_THROW(eng::JsonDump(eng::Json(std::string("\xFF")))) << "bad bytes are replaced when written";
}

// Repeats open and close around inner, so depth 2 with square brackets and 1 gives [[1]].
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(Json, NestingPastTheBoundIsRefusedWithOneLine) {
    struct Case {
        int depth;
        const char *open, *close;
        bool ok;
    } cases[] = {
        {eng::kJsonMaxDepth, "[", "]", true},
        {eng::kJsonMaxDepth + 1, "[", "]", false},
        {eng::kJsonMaxDepth, "{\"a\":", "}", true},
        {eng::kJsonMaxDepth + 1, "{\"a\":", "}", false},
        {200000, "[", "]", false},
        {200000, "{\"a\":[", "]}", false},
    };
    // The bound itself is accepted and one level more is refused, for arrays and objects alike.
    // The last row opens two containers per repetition, so it nests 400000 levels.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " x " + c.open);
        std::string error;
        auto parsed = eng::JsonParse(Nested(c.depth, c.open, "1", c.close), &error);
        EXPECT_EQ(parsed.has_value(), c.ok) << error;
        if (c.ok) continue;
        EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // A deep document that is also broken is refused for its depth before the parser reaches the fault.
    std::string error;
    EXPECT_FALSE(eng::JsonParse(std::string(200000, '['), &error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST(Json, ObjectsKeepTheirKeyOrderAndARepeatedKeyKeepsItsFirstPlace) {
    // Small objects are searched by walking their keys, larger ones through an index: both must agree.
    for (int keys : {3, 40}) {
        SCOPED_TRACE(keys);
        std::string text = "{";
        std::vector<std::string> order;
        // Counts down so that insertion order differs from sorted order; a container that sorts
        // its keys would fail.
        for (int i = keys; i > 0; --i) {
            order.push_back("k" + std::to_string(i));
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        }
        // Repeats two keys with new values. For 3 keys the text holds k3, k2, k1, k2, k3, which
        // must read back as k3, k2, k1 with the later values of k2 and k3.
        text += "\"k2\":\"last\",\"k" + std::to_string(keys) + "\":[true]}";
        auto parsed = eng::JsonParse(text);
        ASSERT_TRUE(parsed);
        std::vector<std::string> seen;
        for (auto it = parsed->begin(); it != parsed->end(); ++it) seen.push_back(it.key());
        EXPECT_EQ(seen, order);
        EXPECT_EQ((*parsed)["k2"], "last");
        EXPECT_EQ((*parsed)["k" + std::to_string(keys)], eng::Json::array({true}));
        EXPECT_EQ((*parsed)["k1"], 1);
    }
    auto mixed = eng::JsonParse(R"({"b":[1,{"z":null,"a":2.5}],"a":"x"})");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(eng::JsonDump(*mixed), R"({"b":[1,{"z":null,"a":2.5}],"a":"x"})");
}

}  // namespace
