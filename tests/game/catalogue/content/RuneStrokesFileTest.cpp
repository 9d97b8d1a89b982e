/*
 * Covers the file of stroke templates from three sides: writing and reading back, reading with bad
 * entries, and loading content without it. Read returns the entries it accepts and appends a
 * problem for what it finds wrong, so the tests look at both results. The last test copies the
 * content folder without strokes.json and compares the spells with those of the full folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/RuneStrokesFile.h"

namespace fs = std::filesystem;

namespace {

// The first value is always -3, so a ramp is at least 3 long and never of unit length. A template
// that reads back with length 1 must therefore have been scaled on the way.
RuneStrokes::Shape Ramp(float slope) {
    RuneStrokes::Shape s{};
    for (size_t i = 0; i < s.size(); ++i) s[i] = slope * static_cast<float>(i) - 3.0f;
    return s;
}

std::string Problems(const std::vector<RuneStrokesFile::Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.entry + ": " + p.rule + "\n";
    return out;
}

}  // namespace

TEST(RuneStrokesFileTest, WrittenTemplatesReadBackAsUnitShapes) {
    RuneStrokes caret;
    caret.threshold = 0.9125f;
    caret.templates = {Ramp(0.1f), Ramp(-0.02f)};
    const std::string text = RuneStrokesFile::Write({{"caret", caret}});
    std::vector<RuneStrokesFile::Problem> problems;
    auto read = RuneStrokesFile::Read(*eng::JsonParse(text), problems);
    EXPECT_TRUE(problems.empty()) << Problems(problems);
    ASSERT_EQ(read.count("caret"), 1u);
    const RuneStrokes& back = *read["caret"];
    EXPECT_FLOAT_EQ(back.threshold, 0.9125f);
    ASSERT_EQ(back.templates.size(), 2u);
    for (size_t t = 0; t < 2; ++t) {
        // norm is the squared length of the template read back and own that of the written one. As
        // the first has length 1, dot / sqrt(own) is the cosine between the two, and 1 means that
        // only the length changed.
        double norm = 0, dot = 0, own = 0;
        for (size_t k = 0; k < back.templates[t].size(); ++k) {
            norm += back.templates[t][k] * back.templates[t][k];
            dot += back.templates[t][k] * caret.templates[t][k];
            own += caret.templates[t][k] * caret.templates[t][k];
        }
        EXPECT_NEAR(norm, 1.0, 1e-5) << "the matcher's cosine needs unit length";
        EXPECT_NEAR(dot / std::sqrt(own), 1.0, 1e-5) << "the same direction as written";
    }
}

TEST(RuneStrokesFileTest, ABadEntryIsNamedAndLeftOut) {
    const std::string good = RuneStrokesFile::Write({{"x", RuneStrokes{{Ramp(0.1f)}, 0.8f}}});
    eng::Json root = *eng::JsonParse(good);
    const eng::Json entry = root["glyphs"][0];
    // Works on a copy, so each variant has just its own change and entry stays good for the ones
    // after it.
    auto variant = [&](const std::function<void(eng::Json&)>& change) {
        eng::Json e = entry;
        change(e);
        return e;
    };
    // Seven elements, of which "x" and "check" survive. The second keeps the glyph "x" but has a
    // threshold of 1.0, which is refused; the last repeats the first. The bare string at index 5
    // has no glyph to be named by, so its problem goes by position, glyphs[5].
    root["glyphs"] = eng::Json::array({
        entry,
        variant([](eng::Json& e) { e["threshold"] = 1.0; }),
        variant([](eng::Json& e) {
            e["glyph"] = "v";
            // One value fewer makes the template the wrong size.
            e["templates"][0].erase(0);
        }),
        variant([](eng::Json& e) {
            e["glyph"] = "star";
            // An all-zero drawing has no direction, and no factor can bring its length to 1.
            for (auto& v : e["templates"][0]) v = 0;
        }),
        variant([](eng::Json& e) {
            e["glyph"] = "check";
            // Unlike the other changes, a stray key is told but doesn't cost the entry its place.
            e["colour"] = "red";
        }),
        eng::Json("caret"),
        entry,
    });
    std::vector<RuneStrokesFile::Problem> problems;
    auto read = RuneStrokesFile::Read(root, problems);
    const std::string all = Problems(problems);
    EXPECT_EQ(read.size(), 2u) << all;
    EXPECT_TRUE(read.count("x") && read.count("check")) << "a good entry and one with a stray key stay";
    for (const char* mention :
         {"\"x\": is listed twice", "\"x\": \"threshold\"", "\"v\": template 0", "\"star\": template 0",
          "\"check\": unknown key \"colour\"", "glyphs[5]: must be an object"})
        EXPECT_NE(all.find(mention), std::string::npos) << mention << "\n" << all;

    // A wrong point count at the top rejects the whole file: the result is empty although glyphs
    // still holds entries that were accepted above.
    root["points"] = 16;
    problems.clear();
    EXPECT_TRUE(RuneStrokesFile::Read(root, problems).empty());
    EXPECT_NE(Problems(problems).find("\"points\""), std::string::npos);
}

TEST(RuneStrokesFileTest, WithoutTheFileEverySpellMatchesItsCleanPathAlone) {
    // mkdtemp overwrites the six X's in place, so it needs a writable string, and pattern holds
    // the real folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "runes-strokes-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    for (const auto& file : fs::directory_iterator(RUNES_CONTENT_DIR))
        if (file.is_regular_file() && file.path().filename() != "strokes.json")
            fs::copy_file(file.path(), dir / file.path().filename());
    ContentDatabase shipped, bare;
    ASSERT_TRUE(shipped.Load(RUNES_CONTENT_DIR));
    EXPECT_TRUE(bare.Load(dir.string())) << "the templates file is optional";
    for (const auto& entry : bare.spells) {
        const Spell& s = *entry->spell;
        ASSERT_TRUE(s.traceStrokes) << s.name;
        // A single template is left when the file is absent; with the shipped file the same spell
        // has more than one.
        EXPECT_EQ(s.traceStrokes->templates.size(), 1u) << s.name;
        EXPECT_GT(shipped.SpellEntry(s.name)->spell->traceStrokes->templates.size(), 1u)
            << s.name << ": the shipped file gives people's drawings too";
    }
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing, so cleaning up
    // can't fail the test.
    fs::remove_all(dir, ec);
}
