/*
 * Feeds touch scripts, written as JSON lists, to the parser and checks what comes out. A good
 * script becomes entries ordered by frame, each with a kind and either touch data or names. A bad
 * one gives no script, and an error text that points at what was wrong. The tests also cover the
 * limits of the number fields and the order of entries that share a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/TouchScript.h"

namespace {

TEST(TouchScript, ParsesTouchesAndCommandsSortedByFrame) {
    std::string error;
    // The frames are written as 5, 0, 5, 2 and must be read as 0, 2, 5, 5, with the lift still
    // ahead of the tap in frame 5.
    auto script = plat::TouchScript::Parse(R"([
        {"frame": 5, "phase": "ended", "x": 10, "y": 20},
        {"frame": 0, "phase": "began", "x": 1.5, "y": 2, "finger": 3, "ui": true},
        {"frame": 5, "tap": "Play"},
        {"frame": 2, "phase": "moved", "x": 4, "y": 6}
    ])",
                                           &error);
    // Has to stop the test on failure, since the next line dereferences the script.
    ASSERT_TRUE(script) << error;
    const auto& e = script->entries();
    ASSERT_EQ(4u, e.size());
    EXPECT_EQ(0, e[0].frame);
    EXPECT_EQ(eng::TouchPhase::Began, e[0].phase);
    EXPECT_EQ(3, e[0].finger);
    EXPECT_TRUE(e[0].overUI);
    EXPECT_FLOAT_EQ(1.5f, e[0].x);
    EXPECT_EQ(eng::TouchPhase::Moved, e[1].phase);
    EXPECT_EQ("touch", e[2].kind) << "entries of one frame keep their written order";
    EXPECT_EQ(eng::TouchPhase::Ended, e[2].phase);
    EXPECT_EQ("tap", e[3].kind);
    EXPECT_EQ("Play", e[3].argument);
    EXPECT_EQ(5, script->lastFrame());
    // An empty script answers -1, one below the lowest frame a script may use, so it cannot be
    // mistaken for a script whose last entry is in frame 0.
    EXPECT_EQ(-1, plat::TouchScript().lastFrame());
}

TEST(TouchScript, MalformedScriptsNameTheEntryAndTheRule) {
    // Each text breaks one rule, and the error must contain the second string, usually the quoted
    // name of the field at fault.
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Entries are counted from 0, so the stray 7 in second place is "entry 1". Among the oversized
    // numbers, 4294967296 is 2^32 and would wrap to finger 0 in 32 bits, and 1e39 is beyond the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {"[", "not valid JSON"},
        {R"({"frame": 0})", "list"},
        {R"([{"frame": 0, "phase": "began", "x": 0, "y": 0}, 7])", "entry 1"},
        {R"([{"phase": "began", "x": 0, "y": 0}])", "\"frame\""},
        {R"([{"frame": -1, "phase": "began", "x": 0, "y": 0}])", "\"frame\""},
        {R"([{"frame": 1.5, "phase": "began", "x": 0, "y": 0}])", "\"frame\""},
        {R"([{"frame": "3", "phase": "began", "x": 0, "y": 0}])", "\"frame\""},
        {R"([{"frame": 0, "phase": "pressed", "x": 0, "y": 0}])", "\"phase\""},
        {R"([{"frame": 0, "x": 0, "y": 0}])", "\"phase\""},
        {R"([{"frame": 0, "phase": "began", "x": 0}])", "\"y\""},
        {R"([{"frame": 0, "phase": "began", "x": "left", "y": 0}])", "\"x\""},
        {R"([{"frame": 0, "phase": "began", "x": 0, "y": 0, "finger": 0.5}])", "\"finger\""},
        {R"([{"frame": 0, "phase": "began", "x": 0, "y": 0, "ui": 1}])", "\"ui\""},
        {R"([{"frame": 0, "tap": 12}])", "\"tap\""},
        {R"([{"frame": 0, "grant": 3}])", "\"grant\""},
        {R"([{"frame": 0, "drag": "Moonpetal"}])", "\"drag\""},
        {R"([{"frame": 0, "drag": ["Moonpetal"]}])", "\"drag\""},
        {R"([{"frame": 0, "drag": ["Moonpetal", 4]}])", "\"drag\""},
        {R"([{"frame": 0, "drag": ["A", "B"], "button": "C"}])", "\"drag\""},
        // Numbers past what the game keeps them in are refused, never wrapped or read as infinite.
        {R"([{"frame": 100000000000, "tap": "enemy"}])", "\"frame\""},
        {R"([{"frame": 9223372036854775807, "tap": "enemy"}])", "\"frame\""},
        {R"([{"frame": 18446744073709551615, "tap": "enemy"}])", "\"frame\""},
        {R"([{"frame": 0, "phase": "began", "x": 1e39, "y": 0}])", "\"x\""},
        {R"([{"frame": 0, "phase": "began", "x": 0, "y": 0, "finger": 4294967296}])", "\"finger\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(plat::TouchScript::Parse(c.text, &error));
        EXPECT_NE(std::string::npos, error.find(c.mentions)) << error;
    }
    std::string error;
    // The limit itself is allowed: a script at exactly kLastFrame must parse and report that
    // frame. The number is spliced between two raw strings, so the test follows the constant if it
    // changes.
    const std::string last = std::to_string(plat::TouchScript::kLastFrame);
    auto script = plat::TouchScript::Parse(R"([{"frame": )" + last + R"(, "tap": "enemy"}])", &error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(plat::TouchScript::kLastFrame, script->lastFrame());
    // A file that cannot be read fails like a bad script, and the message has to carry its path.
    EXPECT_FALSE(plat::TouchScript::Load("/nonexistent/dir/script.json", &error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent/dir/script.json")) << error;
}

TEST(TouchScript, DragAndGrantEntriesKeepTheirNames) {
    std::string error;
    // For a drag, the first name becomes the argument and the second the target. A grant's text is
    // kept whole, count included, and comes first here because its frame is lower.
    auto script = plat::TouchScript::Parse(
        R"([{"frame": 3, "drag": ["Ingredient_Moonpetal", "Cauldron"]}, {"frame": 0, "grant": "Glowcap:2"}])", &error);
    ASSERT_TRUE(script) << error;
    const auto& e = script->entries();
    ASSERT_EQ(2u, e.size());
    EXPECT_EQ("grant", e[0].kind);
    EXPECT_EQ("Glowcap:2", e[0].argument);
    EXPECT_EQ("drag", e[1].kind);
    EXPECT_EQ("Ingredient_Moonpetal", e[1].argument);
    EXPECT_EQ("Cauldron", e[1].target);
}

// A script written backwards comes out in frame order, and entries of one frame keep the order they were
// written in (a press before the lift of the same frame). How long reading takes is measured in bench/.
TEST(TouchScript, AScriptWrittenOutOfOrderIsReadInFrameOrderKeepingEachFramesOrder) {
    std::string text = "[";
    const long entries = 2000;
    // Integer division makes neighbours share a frame: entry 0 gets frame 1000, entries 1 and 2
    // both get 999, and entry 1999 gets 0. Each x holds the written position, so the order can be
    // checked after sorting.
    for (long i = 0; i < entries; ++i)
        text += (i ? "," : "") + std::string(R"({"frame":)") + std::to_string((entries - i) / 2) +
                R"(,"phase":"moved","x":)" + std::to_string(i) + R"(,"y":2})";
    text += "]";
    std::string error;
    auto script = plat::TouchScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    const auto& read = script->entries();
    ASSERT_EQ(read.size(), static_cast<size_t>(entries));
    for (size_t i = 1; i < read.size(); ++i) {
        ASSERT_LE(read[i - 1].frame, read[i].frame) << "entry " << i;
        if (read[i - 1].frame == read[i].frame) {
            // Within one frame x must still rise, as in 1 before 2 for frame 999. A sort that does
            // not keep equal entries in order could fail here.
            EXPECT_LT(read[i - 1].x, read[i].x) << "entry " << i;
        }
    }
}

}  // namespace
