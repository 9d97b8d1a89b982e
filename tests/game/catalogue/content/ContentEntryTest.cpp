/*
 * Reads small JSON objects through ContentEntry and its helpers, and compares both the values
 * handed over and the exact problem lines. Entries made by the fixture write into one shared
 * problems list, nested ones included. A key that nobody read becomes an "unknown key" problem
 * when its entry is finished, so the tests call Finish on the parent only after the reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/ContentEntry.h"

namespace {

std::vector<std::string> Lines(const std::vector<ContentProblem>& problems) {
    std::vector<std::string> lines;
    for (const ContentProblem& p : problems) lines.push_back(p.Line());
    return lines;
}

// Gives each test an empty database and problem list, and a parent entry labelled "x" in f.json,
// which is where the start of the expected lines comes from.
class ContentEntryTest : public ::testing::Test {
protected:
    // The entry reads `object` in place: it must outlive the entry.
    ContentEntry Parent(const eng::Json& object) { return ContentEntry(problems, db, "f.json", "\"x\"", object); }
    ContentDatabase db;
    std::vector<ContentProblem> problems;
};

TEST_F(ContentEntryTest, ForEachObjectLabelsEachElementAfterItsParentAndFinishesIt) {
    struct Case {
        const char* what;
        eng::Json object;
        ObjectListRules rules;
        std::vector<std::string> kinds;  // what fn read, in order
        std::vector<std::string> lines;
    };
    // A number and then two objects, of which only the first has a key the callback doesn't read.
    // With most = 2 the elements 0 and 1 are looked at: the stray 5 uses up one of the two places,
    // so "a" is read and "b" is never reached.
    const eng::Json mixed = {{"shapes", {5, {{"kind", "a"}, {"odd", 1}}, {{"kind", "b"}}}}};
    const Case cases[] = {
        {"objects and a stray number",
         mixed,
         {},
         {"a", "b"},
         {"f.json: \"x\": shapes[0] must be an object", "f.json: \"x\" shapes[1]: unknown key \"odd\""}},
        {"the stray number told on the element",
         mixed,
         {.problemOnElement = true},
         {"a", "b"},
         {"f.json: \"x\" shapes[0]: must be an object", "f.json: \"x\" shapes[1]: unknown key \"odd\""}},
        {"only the first two read",
         mixed,
         {.most = 2},
         {"a"},
         {"f.json: \"x\": shapes[0] must be an object", "f.json: \"x\" shapes[1]: unknown key \"odd\""}},
        {"not a list", {{"shapes", "circle"}}, {}, {}, {"f.json: \"x\": \"shapes\" must be an array, not a string"}},
        {"absent", eng::Json::object(), {}, {}, {}},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's list, so lines left from the case before would count
        // against this one.
        problems.clear();
        ContentEntry parent = Parent(c.object);
        std::vector<std::string> kinds;
        ForEachObject(
            parent, "shapes", [&](ContentEntry& e) { kinds.push_back(e.Text("kind")); }, c.rules);
        // Finishes the parent alone: the "odd" line of shapes[1] shows that ForEachObject has
        // finished each element itself. The absent case expects no lines, so a missing list is not
        // a problem.
        parent.Finish();
        EXPECT_EQ(kinds, c.kinds) << c.what;
        EXPECT_EQ(Lines(problems), c.lines) << c.what;
    }
}

TEST_F(ContentEntryTest, ForObjectReadsANestedObjectAndSaysWhetherItWasThere) {
    const eng::Json object = {{"sounds", {{"pitch", 2}, {"odd", 1}}}, {"animation", 3}};
    ContentEntry parent = Parent(object);
    float pitch = 0;
    EXPECT_TRUE(ForObject(parent, "sounds", [&](ContentEntry& s) { pitch = s.Number("pitch"); }));
    // Neither callback may run here. The wrong type and the missing key both return false, but
    // only the wrong type leaves a problem line; "eyes" leaves none.
    EXPECT_FALSE(ForObject(parent, "animation", [](ContentEntry&) { ADD_FAILURE() << "not an object"; }));
    EXPECT_FALSE(ForObject(parent, "eyes", [](ContentEntry&) { ADD_FAILURE() << "absent"; }));
    parent.Finish();
    EXPECT_FLOAT_EQ(pitch, 2);
    EXPECT_EQ(Lines(problems),
              (std::vector<std::string>{"f.json: \"x\" sounds: unknown key \"odd\"",
                                        "f.json: \"x\": \"animation\" must be an object, not a number"}));
}

TEST_F(ContentEntryTest, ReferencesKeepTheKnownNamesInOrderAndTellTheUnknownOnes) {
    const std::vector<std::string> known = {"Ash", "Moss"};
    const eng::Json object = {{"Items", {"Moss", "Fern", "Ash"}}};
    ContentEntry parent = Parent(object);
    // Returns a pointer into known, or null for a name that isn't there. The results are
    // dereferenced below, so known has to outlive found.
    auto found = parent.References("Items", "item", [&](const std::string& n) -> const std::string* {
        for (const std::string& k : known)
            if (k == n) return &k;
        return nullptr;
    });
    // Fern drops out without leaving a null gap, and the others keep the order of the JSON list
    // (Moss, Ash), not that of known (Ash, Moss).
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(*found[0], "Moss");
    EXPECT_EQ(*found[1], "Ash");
    EXPECT_EQ(Lines(problems), (std::vector<std::string>{"f.json: \"x\": \"Items\": unknown item \"Fern\""}));
}

}  // namespace
