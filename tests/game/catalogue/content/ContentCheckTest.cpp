/*
 * Holds the shipped game content to its rules, and holds the checker and loader of that content to
 * theirs. Tests of bad input build a temporary copy of the content folder, edit a JSON file in it,
 * and run ContentCheck::Run on the copy, comparing the printed problem lines; some also load the
 * same copy into a ContentDatabase to see what the loader kept. The edit has to be on disk before
 * the check or load starts, because both are given a folder path and not JSON. A second group
 * shares one loaded ContentDatabase and looks at record sharing, rune orientation and whether the
 * game is complete and winnable. Many edits address entries by position, so reordering the shipped
 * lists moves a case onto another entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "game/catalogue/DataManager.h"
#include "game/catalogue/content/ContentCheck.h"
#include "game/combat/potion_effects/PotionAction.h"
#include "game/combat/spell_actions/SpellAction.h"
#include "services/ContentFiles.h"

namespace fs = std::filesystem;

namespace {

// Must name the folder with the shipped JSON files. Tests read it in place but write only to a
// ContentCopy of it.
const std::string kContent = RUNES_CONTENT_DIR;

// Gives an empty string when there is no problem and otherwise ends each line with a newline, the
// last one too. A comparison against the whole text must therefore include that final newline, as
// the self-drawing mystery test does.
std::string AllLines(const ContentCheckResult& r) {
    std::string out;
    for (const ContentProblem& p : r.problems) out += p.Line() + "\n";
    return out;
}

// A throw-away copy of the shipped content that a test may edit.
class ContentCopy {
public:
    // mkdtemp replaces the six X characters inside the buffer it is given, so it needs writable,
    // null-terminated memory. That is why the pattern is copied to a vector of chars and a
    // terminator is added by hand.
    ContentCopy() {
        std::string pattern = (fs::temp_directory_path() / "runes-content-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        char* made = mkdtemp(buf.data());
        EXPECT_NE(made, nullptr);
        dir_ = made ? made : "";
        // The iteration does not descend into folders, and entries that are not regular files are
        // passed over, so a copy holds just the top-level files.
        for (const auto& file : fs::directory_iterator(kContent))
            if (file.is_regular_file()) fs::copy_file(file.path(), dir_ / file.path().filename());
    }
    ~ContentCopy() {
        // The overload with an error code reports a failed removal through ec and does not throw a
        // filesystem error, which would end the program if it left a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

    // Parses what is in the file now, so the file must still hold valid JSON. After WriteText has
    // stored broken text, Read and Edit are no longer usable on that file.
    eng::Json Read(const std::string& file) const {
        std::ifstream in(dir_ / file);
        std::stringstream text;
        text << in.rdbuf();
        return eng::Json::parse(text.str());
    }
    void Write(const std::string& file, const eng::Json& json) const { WriteText(file, json.dump(2)); }
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file. A check started on the next line therefore sees the full text.
    void WriteText(const std::string& file, const std::string& text) const { std::ofstream(dir_ / file) << text; }
    // Reads the file back from the copy and not from the shipped folder, so successive edits of
    // one copy add up.
    void Edit(const std::string& file, const std::function<void(eng::Json&)>& change) const {
        eng::Json json = Read(file);
        change(json);
        Write(file, json);
    }

private:
    fs::path dir_;
};

// The counts are lower bounds, so content can be added without touching this test, while losing
// entries below a bound fails it.
TEST(ContentCheckTest, ShippedContentHasNoProblemAndReportsItsCounts) {
    ContentCheckResult result = ContentCheck::Run(kContent);
    EXPECT_TRUE(result.ok()) << AllLines(result);
    // Turned into a map for lookup by name. A name the checker did not report reads as 0 through
    // operator[], which falls below its bound and fails.
    std::map<std::string, size_t> counts(result.counts.begin(), result.counts.end());
    EXPECT_GE(counts["dungeons"], 3u);
    EXPECT_GE(counts["spells"], 8u);
    EXPECT_GE(counts["potions"], 10u);
    EXPECT_GE(counts["recipes"], 11u);  // ten or more plus the mystery recipe
    EXPECT_GE(counts["obstacles"], 2u);
    // The leading "; " ties the number to its start: without it, "10 problems" would also match "0
    // problems".
    EXPECT_NE(result.Summary().find("; 0 problems"), std::string::npos) << result.Summary();
}

TEST(ContentCheckTest, ALootTableSummingTo60IsAProblemNamingThatTable) {
    ContentCopy copy;
    copy.Edit("dungeons.json", [](eng::Json& j) {
        // A reference into the document, so the assignment below replaces the shipped table in
        // place, and the two pushed entries become the whole table: 30 + 30 = 60.
        eng::Json& table = j["dungeons"][1]["SpecialLoot"];
        table = eng::Json::array();
        table.push_back({{"item", "Tidepearl"}, {"SpawnChance", 30}});
        table.push_back({{"Crystals", 10}, {"SpawnChance", 30}});
    });
    ContentCheckResult result = ContentCheck::Run(copy.dir().string());
    // An assertion and not an expectation, because the next check indexes problems[0]. The exact
    // count also shows that the shortened table breaks no second rule.
    ASSERT_EQ(result.problems.size(), 1u) << AllLines(result);
    EXPECT_EQ(result.problems[0].Line(),
              "dungeons.json: \"grotto\" SpecialLoot: loot weights sum to 60, below 99: some rolls find nothing");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.Summary().find("; 1 problem"), std::string::npos) << result.Summary();
}

// Each edit breaks one rule; the checker must say so in a line naming the file and the entry.
TEST(ContentCheckTest, EachBrokenRuleIsReportedWithItsFileAndEntry) {
    // The helpers return a lambda that runs long after the helper has ended, so everything is
    // captured by value. The key pointer stays valid because the callers pass string literals. The
    // indices follow the shipped order: 0 is "cellar", 1 "grotto", 2 "forge".
    auto dungeon = [](int i, const char* key, eng::Json value) {
        return [=](eng::Json& j) { j["dungeons"][i][key] = value; };
    };
    auto spell = [](int i, const char* key, eng::Json value) {
        return [=](eng::Json& j) { j["spells"][i][key] = value; };
    };
    // Looks the item up by name and not by position. If no item has the name, nothing is changed,
    // the expected problem does not appear and the case fails, so a renamed item is noticed.
    auto item = [](const char* name, const char* key, eng::Json value) {
        return [=](eng::Json& j) {
            for (eng::Json& e : j["items"])
                if (e["ItemName"] == name) e[key] = value;
        };
    };
    // Several cases sit close to a limit or cross files. Splash at cost 10.5 is just above the
    // maximum magic of 10. Lowering that maximum to 3.5 instead makes Whirlwind, which costs 4,
    // impossible to cast. To add a case, give the smallest edit that breaks one rule and enough of
    // the line to identify both the entry and the rule.
    struct Case {
        // The file to edit, which need not be the file the problem is reported under: changing
        // "maxMagic" in settings.json is reported for spells.json.
        const char* file;
        std::function<void(eng::Json&)> edit;
        const char* expected;  // a substring of one problem line
    } cases[] = {
        {"dungeons.json", dungeon(0, "ZoneEvents", {"Completion", "Battle"}),
         "dungeons.json: \"cellar\": \"ZoneEvents\" must not begin"},
        {"dungeons.json", dungeon(0, "ZoneEvents", eng::Json::array()), "\"cellar\": \"ZoneEvents\" must not be empty"},
        {"dungeons.json", dungeon(1, "Enemies", eng::Json::array()), "\"grotto\": \"Enemies\" must not be empty"},
        {"dungeons.json", dungeon(2, "Obstacles", eng::Json::array()), "\"forge\": \"Obstacles\" must not be empty"},
        {"dungeons.json", dungeon(2, "Rooms", {"Nowhere"}), "\"forge\": \"Rooms\": unknown room \"Nowhere\""},
        {"dungeons.json", dungeon(1, "Boss", "Cave Crab"), "\"Cave Crab\" must drop Boss loot"},
        {"dungeons.json", dungeon(2, "StageLockLevel", 3), "\"StageLockLevel\"s must be 0..2 without gaps"},
        {"dungeons.json", dungeon(0, "BossLoot", {{{"item", "Rat King's Sigil"}, {"SpawnChance", 100}}}),
         "\"cellar\" BossLoot: a table that can draw a boss shard twice must also give other things"},
        {"dungeons.json", dungeon(0, "BasicLoot", {{{"item", "Moonpetal"}, {"Crystals", 5}, {"SpawnChance", 100}}}),
         "\"cellar\" BasicLoot[0]: a loot entry gives exactly one of"},
        {"dungeons.json", dungeon(0, "CompletionLoot", {{{"item", "Gold Bar"}, {"SpawnChance", 100}}}),
         "\"cellar\" CompletionLoot[0]: \"item\": unknown item \"Gold Bar\""},
        {"spells.json", spell(2, "damageType", "Ice"),
         "spells.json: \"Fireball\": a player spell's element must be one of"},
        {"spells.json", spell(0, "action", ""), "\"Splash\": a player spell needs an action"},
        {"spells.json", spell(0, "cost", 10.5),
         "spells.json: \"Splash\": \"cost\" 10.5 is above the player's \"maxMagic\" 10: it can never be cast"},
        {"settings.json", [](eng::Json& j) { j["player"]["maxMagic"] = 3.5; },
         "spells.json: \"Whirlwind\": \"cost\" 4 is above the player's \"maxMagic\" 3.5"},
        {"spells.json", spell(3, "traceRune", eng::Json::array({"#"})),
         "\"Ember\": \"traceRune\" must be 16 rows of 16"},
        {"spells.json", spell(3, "glyph", "squiggle"), "\"Ember\": \"glyph\" must be one of the sixteen"},
        {"spells.json", [](eng::Json& j) { j["spells"][1]["traceRune"] = j["spells"][0]["traceRune"]; },
         "\"Splash\": a perfect trace of its rune scores 1 against \"Shield\""},
        {"spells.json", [](eng::Json& j) { j["spells"][1]["name"] = "Splash"; },
         "\"Splash\": spell name is not unique"},
        {"spells.json", [](eng::Json& j) { j["actions"][2].erase("instant"); },
         "spells.json: \"Shield\": a shield action must be cast at once: give it \"instant\": true"},
        {"spells.json", [](eng::Json& j) { j["actions"][2]["instant"] = "yes"; },
         "spells.json: \"Shield\": \"instant\" must be true or false, not a string"},
        {"spells.json", [](eng::Json& j) { j["actions"][0]["kind"] = "SAFlood"; },
         "spells.json: \"DirectDamage\": unknown spell action kind \"SAFlood\""},
        {"potions.json", [](eng::Json& j) { j["actions"][0]["instant"] = true; }, "unknown key \"instant\""},
        {"items.json", item("Splash Shard", "Usage", "Splosh"),
         "items.json: \"Splash Shard\": a spell shard's \"Usage\" must name a spell"},
        {"items.json", item("Rat King's Sigil", "Usage", "attic"),
         "\"Rat King's Sigil\": a boss shard's \"Usage\" must name a dungeon"},
        {"items.json", item("Moonpetal", "ItemType", "Gem"), "items.json: \"Moonpetal\": unknown \"ItemType\" \"Gem\""},
        {"items.json", item("Moonpetal", "Colour", "blue"), "\"Moonpetal\": unknown key \"Colour\""},
        {"recipes.json", [](eng::Json& j) { j["recipes"][0]["ResultingPotion"] = "Mana Tonic"; },
         "\"Healing Draught\": \"RecipeName\" must equal its resulting potion's name"},
        {"enemies.json", [](eng::Json& j) { j["enemies"][0]["eyes"][0]["patterns"] = eng::Json::array(); },
         "\"Cellar Rat\" eyes[0]: an eye needs at least one pattern"},
        {"settings.json",
         [](eng::Json& j) {
             // Splash is a real spell and stays in the list, so the expected line has to single
             // out Meteor.
             j["player"]["InitialSpells"] = {"Splash", "Meteor"};
         },
         "settings.json: player: \"InitialSpells\": unknown spell \"Meteor\""},
        {"tutorials.json", [](eng::Json& j) { j["tutorials"][0]["TutorialStage"] = {"DIALOGUE"}; },
         "the new game's tutorial must ask for a name"},
        {"tutorials.json", [](eng::Json& j) { j["tutorials"][1]["Dialogue"][0] = "Half off: 50% today!"; },
         "tutorials.json: \"brewing\": Dialogue[0] has a lone \"%\""},
        // A line that calls a spell's rune by another shape teaches a stroke the recogniser refuses.
        {"tutorials.json",
         [](eng::Json& j) { j["tutorials"][0]["Dialogue"][4] = "Splash is a V, Shield is a circle."; },
         "tutorials.json: \"new_game\": Dialogue[4] calls Splash's rune \"V\", but it is a caret (\u039b); write "
         "%rune:Splash%"},
        {"tutorials.json", [](eng::Json& j) { j["tutorials"][1]["Dialogue"][2] = "Fireball is drawn as an X!"; },
         "\"brewing\": Dialogue[2] calls Fireball's rune \"X\", but it is a check mark"},
        {"tutorials.json", [](eng::Json& j) { j["tutorials"][1]["Dialogue"][3] = "Ember's rune is a circle."; },
         "\"brewing\": Dialogue[3] calls Ember's rune \"circle\", but it is a five-pointed star"},
        {"tutorials.json", [](eng::Json& j) { j["tutorials"][1]["Dialogue"][0] = "Meteor is %rune:Meteor%."; },
         "tutorials.json: \"brewing\": Dialogue[0]: %rune:Meteor% names no spell"},
        {"scene_tower.json", [](eng::Json& j) { j["room"]["radus"] = 7; },
         "scene_tower.json: room: unknown key \"radus\""},
        {"scene_tower.json", [](eng::Json& j) { j["stations"][1]["station"] = j["stations"][0]["station"]; },
         "scene_tower.json: \"potions\": \"station\" 5 is the number of another station"},
        {"scene_tower.json", [](eng::Json& j) { j["stations"][2].erase("station"); },
         "scene_tower.json: \"spells\": \"station\" is required"},
        {"scene_tower.json", [](eng::Json& j) { j["stations"][3]["look"] = "station_bakery"; },
         "scene_tower.json: \"crafting\": \"look\": unknown picture \"station_bakery\""},
        {"scene_tower.json", [](eng::Json& j) { j["props"][0]["station"] = "cellar"; },
         "scene_tower.json: props[0]: \"station\": unknown station \"cellar\""},
        {"scene_tower.json", [](eng::Json& j) { j["props"][1]["liquid"]["fill"] = "half"; },
         "scene_tower.json: props[1] liquid: \"fill\" must be a number, not a string"},
        {"scene_tower.json", [](eng::Json& j) { j.erase("stations"); },
         "scene_tower.json: (file): \"stations\" is required"},
    };
    // A new copy for each case keeps one broken rule from hiding or causing another. The search is
    // for a substring among all lines, because one edit may break further rules as well, and the
    // check does not stop the loop, so one run shows every failing case.
    for (const Case& c : cases) {
        ContentCopy copy;
        copy.Edit(c.file, c.edit);
        std::string lines = AllLines(ContentCheck::Run(copy.dir().string()));
        EXPECT_NE(lines.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot:\n" << lines;
    }
}

// The words for a rune come from the spell's glyph: a spell drawn after another glyph is taught by that glyph's
// words, and a line that says its shape plainly and rightly is no problem.
TEST(ContentCheckTest, TutorialLinesDescribeARuneFromItsSpellsGlyph) {
    // One line mixes a shape written out in plain words with two placeholders, so both ways of
    // describing a rune are checked together.
    ContentCopy copy;
    copy.Edit("tutorials.json", [](eng::Json& j) {
        j["tutorials"][1]["Dialogue"][0] = "Shield is a circle; Splash is %rune:Splash%, Ember %rune:Ember%.";
    });
    ContentDatabase shipped;
    ASSERT_TRUE(shipped.Load(copy.dir().string()));
    // Load has already put the words in place of %rune:Splash% and %rune:Ember%; the text held by
    // the database no longer has placeholders.
    EXPECT_EQ(shipped.Tutorial("brewing")->Dialogue[0],
              "Shield is a circle; Splash is a caret (\u039b), Ember a five-pointed star.");
    // CheckRules works on a database that is already loaded, and here it must find nothing. The
    // full run on the right just supplies the lines for the failure message.
    EXPECT_TRUE(ContentCheck::CheckRules(shipped).empty()) << AllLines(ContentCheck::Run(copy.dir().string()));

    // Only the spell changes here. The tutorial edit made above is still in the copy, so a
    // different sentence can come from nothing but the new glyph.
    copy.Edit("spells.json", [](eng::Json& j) { j["spells"][0]["glyph"] = "v"; });
    // A separate database, so that nothing from the first load can stand in for the new words. The
    // result of Load is not asserted this time, as the test is about the sentence alone.
    ContentDatabase redrawn;
    redrawn.Load(copy.dir().string());
    EXPECT_EQ(redrawn.Tutorial("brewing")->Dialogue[0],
              "Shield is a circle; Splash is a V, Ember a five-pointed star.");
}

TEST(ContentCheckTest, UnreadableFilesAreProblemsNotCrashes) {
    ContentCopy copy;
    // Cut off in the middle of a list, which makes the file readable but not valid JSON. Removing
    // shop.json covers the other case, a file that cannot be opened, and one run must report both.
    copy.WriteText("potions.json", "{\"potions\": [");
    fs::remove(copy.dir() / "shop.json");
    std::string lines = AllLines(ContentCheck::Run(copy.dir().string()));
    EXPECT_NE(lines.find("potions.json: (file): is not valid JSON"), std::string::npos) << lines;
    EXPECT_NE(lines.find("shop.json: (file): cannot be read"), std::string::npos) << lines;
    // Everything that named a potion now names an unknown one, and says so instead of failing.
    EXPECT_NE(lines.find("unknown potion \"Healing Draught\""), std::string::npos) << lines;

    // A folder that does not exist gives a single problem about the folder, not one for each file
    // that would have been in it.
    ContentCheckResult missing = ContentCheck::Run((copy.dir() / "nothing-here").string());
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_NE(missing.problems[0].Line().find("is not a content folder"), std::string::npos);
}

// A number that sizes memory or a loop, mistyped far past its bound or past what its type holds: the checker
// reports exactly that problem and the command fails, while the loader holds the value to its bound.
TEST(ContentCheckTest, NumbersThatSizeMemoryOrLoopsAreReportedAndHeldToTheirBounds) {
    using DB = const ContentDatabase&;
    // Changes the first entry of effects.json, "fx_death_puff". Its cases show two outcomes:
    // 50000000 particles are cut to the bound of 1024, while a start speed of 1e300, which no
    // float can hold, ends as 1.
    auto effect = [](const char* key, eng::Json value) { return [=](eng::Json& j) { j["effects"][0][key] = value; }; };
    // Hands the first eye of the first enemy, "Cellar Rat", to the given change. The change is
    // captured by value because the returned lambda outlives this call.
    auto eye = [](std::function<void(eng::Json&)> change) {
        return [=](eng::Json& j) { change(j["enemies"][0]["eyes"][0]); };
    };
    // The values are picked by how they fail: above a bound, below the 32-bit range, fractional
    // where a whole number is needed, or too large for the type. A value that still fits its type
    // is mostly held to the nearest bound, such as station 1e9 becoming 32, while one that does
    // not fit has no nearest bound: level 1e20 becomes 0.
    struct Case {
        const char* file;
        std::function<void(eng::Json&)> edit;
        // Compared as a whole and in order, so it must hold at least one line, in the order the
        // checker reports them.
        std::vector<std::string> expected;  // every problem line
        // A case with nullptr here looks at the problem lines alone. The function gets a freshly
        // loaded database and looks its entry up by name or index.
        std::function<void(DB)> held;       // what the loader kept instead
    } cases[] = {
        {"settings.json",
         [](eng::Json& j) { j["pools"][0]["SpawnCount"] = 2000000000; },
         {"settings.json: pools \"fx_splash\": \"SpawnCount\" must be a whole number in 0..256"},
         nullptr},
        // One below the 32-bit range: read as a 32-bit number it would wrap to 2147483647.
        {"settings.json",
         [](eng::Json& j) { j["pools"][1]["SpawnCount"] = -2147483649LL; },
         {"settings.json: pools \"fx_shield\": \"SpawnCount\" must be a whole number in 0..256"},
         nullptr},
        {"settings.json",
         [](eng::Json& j) { j["pools"][2]["SpawnCount"] = 3.5; },
         {"settings.json: pools \"fx_fireball\": \"SpawnCount\" must be a whole number in 0..256"},
         nullptr},
        {"effects.json",
         effect("maxParticles", 50000000),
         {"effects.json: \"fx_death_puff\": \"maxParticles\" must be at most 1024"},
         [](DB db) { EXPECT_EQ(db.Effect("fx_death_puff")->maxParticles, 1024); }},
        {"effects.json",
         effect("burst", 50000000),
         {"effects.json: \"fx_death_puff\": \"burst\" must be at most 1024"},
         [](DB db) { EXPECT_EQ(db.Effect("fx_death_puff")->burst, 1024); }},
        {"effects.json",
         effect("startSpeed", 1e300),
         {"effects.json: \"fx_death_puff\": \"startSpeed\" is too large a number"},
         [](DB db) { EXPECT_FLOAT_EQ(db.Effect("fx_death_puff")->startSpeed, 1.0f); }},
        {"sounds.json",
         [](eng::Json& j) { j["sounds"][0]["duration"] = 1e6; },
         {"sounds.json: \"click_a\": \"duration\" must be at most 60"},
         [](DB db) {
             // The recipe itself is corrected, from 1000000 seconds to 60, and not just the sound
             // made from it.
             EXPECT_FLOAT_EQ(db.SoundRecipeNamed("click_a")->duration, 60.0f);
             // The length of the finished sound follows the corrected recipe, so the memory for it
             // is bounded as well.
             EXPECT_FLOAT_EQ(db.Sound("click_a")->length, 60.0f);
         }},
        {"sounds.json",
         [](eng::Json& j) { j["sounds"][6]["noteLength"] = 1e6; },
         {"sounds.json: \"sfx_familiar\": \"noteLength\" times the notes must be at most 60 seconds"},
         [](DB db) { EXPECT_FLOAT_EQ(db.Sound("sfx_familiar")->length, 60.0f); }},
        {"enemies.json",
         eye([](eng::Json& e) { e["columns"] = e["rows"] = 65536; }),
         {"enemies.json: \"Cellar Rat\" eyes[0]: \"columns\" must be at most 16",
          "enemies.json: \"Cellar Rat\" eyes[0]: \"rows\" must be at most 16"},
         [](DB db) {
             // Columns and rows were both set to 65536, whose product is 2^32 and would be 0 in 32
             // bits. Bounding each side on its own avoids relying on the product: at 16 by 16 the
             // grid has 256 cards.
             EXPECT_EQ(db.Enemy("Cellar Rat")->eyes[0].columns, 16);
             EXPECT_EQ(db.Enemy("Cellar Rat")->eyes[0].rows, 16);
         }},
        {"enemies.json",
         eye([](eng::Json& e) { e["patterns"][1]["iterations"] = 2000000000; }),
         {"enemies.json: \"Cellar Rat\" eyes[0] patterns[1]: \"iterations\" must be at most 100"},
         [](DB db) { EXPECT_EQ(db.Enemy("Cellar Rat")->eyes[0].patterns[1].iterations, 100); }},
        // 2^32 read as 32 bits would be card 0, inside the grid.
        {"enemies.json",
         eye([](eng::Json& e) { e["patterns"][0]["cards"][0][0] = 4294967296LL; }),
         {"enemies.json: \"Cellar Rat\" eyes[0] patterns[0]: card 4294967296 is outside the grid"},
         nullptr},
        {"pictures.json",
         [](eng::Json& j) {
             // Found by name: pictures added before it must not move the case onto another picture.
             for (eng::Json& p : j["pictures"])
                 if (p["name"] == "eyes_cellar_rat") p["shapes"][0]["params"] = {1e10, 4};
         },
         {"pictures.json: \"eyes_cellar_rat\" shapes[0]: a grid's columns and rows must be whole numbers in 1..16"},
         [](DB db) { EXPECT_FLOAT_EQ(db.PictureRecipeNamed("eyes_cellar_rat")->shapes[0].params[0], 16.0f); }},
        {"pictures.json",
         [](eng::Json& j) {
             // The first shape is repeated until there are 65, one more than allowed. The loader
             // must then drop just the surplus and keep 64.
             eng::Json& shapes = j["pictures"][0]["shapes"];
             while (shapes.size() < 65) shapes.push_back(shapes[0]);
         },
         {"pictures.json: \"spark\": a picture must have at most 64 shapes"},
         [](DB db) { EXPECT_EQ(db.PictureRecipeNamed("spark")->shapes.size(), 64u); }},
        // The drawing looks: a misspelt word or a number out of range names the picture and keeps it drawable.
        {"pictures.json",
         [](eng::Json& j) {
             // Three faults in one shape, which must give three lines. They are expected in the
             // order gradient, tones, blend, which is not the order in which they are set here.
             eng::Json& shape = j["pictures"][0]["shapes"][0];
             shape["gradient"] = {{"kind", "conic"}, {"to", {1, 1, 1}}};
             shape["blend"] = "screen";
             // The blue channel of 2 lies outside 0..1, while the two zeros are valid, so one
             // channel is enough for a report.
             shape["tones"] = {{"shadow", {0, 0, 2}}};
         },
         {"pictures.json: \"spark\" shapes[0] gradient: unknown gradient kind \"conic\" (linear or radial)",
          "pictures.json: \"spark\" shapes[0] tones: \"shadow\" channels must lie in 0..1",
          "pictures.json: \"spark\" shapes[0]: unknown blend \"screen\" (normal or add)"},
         [](DB db) {
             // An unknown word has no nearest valid value, so the shape falls back to no gradient
             // and to not being additive.
             const PictureShape& s = db.PictureRecipeNamed("spark")->shapes[0];
             EXPECT_EQ(s.gradient.kind, PictureGradient::Kind::None);
             EXPECT_FALSE(s.additive);
         }},
        {"pictures.json",
         [](eng::Json& j) {
             // Four separate parts of one picture are broken at once. The expected lines come as
             // rim, dropShadow, fog, motes, whatever order the keys are set in here.
             eng::Json& p = j["pictures"][0];
             // The key "widht" is misspelt on purpose, to be reported as unknown.
             p["rim"] = {{"colour", {1, 1, 1}}, {"widht", 0.1}};
             // Both numbers are fine alone; the fault is in their order, since "to" at 0.2 lies
             // below "from" at 0.8.
             p["fog"] = {{"from", 0.8}, {"to", 0.2}};
             p["motes"] = {{"count", 1e6}};
             p["dropShadow"] = {{"offset", {0.5, 0}}};
         },
         {"pictures.json: \"spark\" rim: unknown key \"widht\"",
          "pictures.json: \"spark\" dropShadow: \"offset\" must be [x, y], each in -0.25..0.25",
          "pictures.json: \"spark\" fog: \"to\" must lie above \"from\"",
          "pictures.json: \"spark\" motes: \"count\" must be a whole number in 0..128"},
         [](DB db) {
             // The count of 1000000 is cut to 128 and the x offset of 0.5 to 0.25, the nearest
             // bound in both cases.
             const PictureRecipe& p = *db.PictureRecipeNamed("spark");
             EXPECT_EQ(p.motes.count, 128);
             EXPECT_FLOAT_EQ(p.dropShadow.offset.x, 0.25f);
         }},
        {"shop.json",
         [](eng::Json& j) { j["products"][0]["ProductAction"]["ItemCountInBundle"] = 1e9; },
         {"shop.json: \"ingredients_common\" ProductAction: \"ItemCountInBundle\" must be at most 100"},
         [](DB db) { EXPECT_EQ(db.Product("ingredients_common")->ProductAction.ItemCountInBundle, 100); }},
        {"spells.json",
         [](eng::Json& j) { j["spells"][0]["level"] = 1e20; },
         {"spells.json: \"Splash\": \"level\" must be a whole number in the 32-bit range"},
         [](DB db) { EXPECT_EQ(db.SpellEntry("Splash")->spell->level, 0); }},
        // The boss of this dungeon unlocks the endless mode of its stage: a billionth stage would be a list that long.
        {"dungeons.json",
         [](eng::Json& j) { j["dungeons"][0]["StageLockLevel"] = 1e9; },
         {"dungeons.json: \"cellar\": \"StageLockLevel\" must be a whole number in 0..63",
          "dungeons.json: (file): \"StageLockLevel\"s must be 0..2 without gaps or repeats"},
         [](DB db) { EXPECT_EQ(db.Dungeon("cellar")->StageLockLevel, 63); }},
        // The navigation keeps a camera for every number up to the highest station's.
        {"scene_tower.json",
         [](eng::Json& j) { j["stations"][0]["station"] = 1e9; },
         {"scene_tower.json: \"brewing\": \"station\" must be a whole number in 1..32"},
         [](DB db) { EXPECT_EQ(db.tower.stations.at(0).station, 32); }},
        {"scene_tower.json",
         [](eng::Json& j) {
             // Negative sizes test the lower end: -1e9 is raised to 0.01, so the station keeps a
             // positive width.
             j["stations"][0]["size"] = {-1e9, -1e9};
         },
         {"scene_tower.json: \"brewing\": \"size\" must be [width, height], each in 0.01..100"},
         [](DB db) { EXPECT_FLOAT_EQ(db.tower.stations.at(0).width, 0.01f); }},
        {"scene_tower.json",
         [](eng::Json& j) { j["room"]["radius"] = 3.4e38; },
         {"scene_tower.json: room: \"radius\" must lie in 1..100"},
         [](DB db) { EXPECT_FLOAT_EQ(db.tower.room.radius, 100.0f); }},
        // Past 32 bits a count is no count at all: the shipped value stays.
        {"scene_tower.json",
         [](eng::Json& j) { j["room"]["panels"] = j["room"]["windowEvery"] = 3.4e38; },
         {"scene_tower.json: room: \"panels\" must be a whole number in 8..64",
          "scene_tower.json: room: \"windowEvery\" must be a whole number in 1..64"},
         [](DB db) {
             // Here 3.4e38 cannot be a 32-bit whole number, so neither count is moved to a bound
             // of 64. The same number given as the room's radius does fit a float and is held to
             // 100. These two expectations have to follow the room's panel settings if those are
             // changed.
             EXPECT_EQ(db.tower.room.panels, 28);
             EXPECT_EQ(db.tower.room.windowEvery, 4);
         }},
        {"scene_tower.json",
         [](eng::Json& j) { j["props"][9]["spin"]["speed"] = -1e30; },
         {"scene_tower.json: props[9] spin: \"speed\" must lie in -3600..3600"},
         [](DB db) { EXPECT_FLOAT_EQ(*db.tower.props.at(9).spin->speed, -3600.0f); }},
        // Settings are read as each scene is built; the check reports them first, with the words the game warns in.
        {"settings.json",
         [](eng::Json& j) { j["run"]["FadeTime"] = 2147483648.0; },
         {"settings.json: run: \"FadeTime\" must lie in 0..60"},
         nullptr},
        {"settings.json",
         [](eng::Json& j) { j["missiles"]["maxInFlight"] = 1e9; },
         {"settings.json: missiles: \"maxInFlight\" must be a whole number in 0..256"},
         nullptr},
        {"settings.json",
         [](eng::Json& j) {
             // Only the middle coordinate is out of range, which is enough to report the position
             // as a whole.
             j["camera"]["dungeon"]["position"] = {0, 1e9, 0};
         },
         {"settings.json: camera dungeon: \"position\" must be [x, y, z], each in -100..100"},
         nullptr},
        {"scene_dungeon.json",
         [](eng::Json& j) { j["player"]["castTimeLimit"] = 1e9; },
         {"scene_dungeon.json: player: \"castTimeLimit\" must lie in 0..60"},
         nullptr},
    };
    for (const Case& c : cases) {
        // Puts the first expected line in every failure message below, which tells the cases
        // apart. It calls front(), so a case with an empty expected list must not be added.
        SCOPED_TRACE(c.expected.front());
        ContentCopy copy;
        copy.Edit(c.file, c.edit);
        ContentCheckResult result = ContentCheck::Run(copy.dir().string());
        std::vector<std::string> lines;
        for (const ContentProblem& p : result.problems) lines.push_back(p.Line());
        // Stricter than the substring search used for the broken rules above: an extra, missing or
        // reordered line fails the case.
        EXPECT_EQ(lines, c.expected);
        EXPECT_FALSE(result.ok());
        // Calling an empty std::function throws, so the cases that gave nullptr have to be
        // skipped.
        if (c.held) {
            // Loaded separately because ContentCheck::Run returns problems and counts, not the
            // database. The result of Load is not asserted, as the file is wrong on purpose.
            ContentDatabase db;
            db.Load(copy.dir().string());
            c.held(db);
        }
    }
}

// A mystery potion that may draw itself, or a potion whose mystery leads back to it, only ever refuses that draw.
TEST(ContentCheckTest, AMysteryThatLeadsBackToItselfIsAProblem) {
    ContentCopy self;
    // Entry 7 is the action named "Mystery", as the expected line shows. Adding "Mystery Potion"
    // to its own list gives the shortest possible loop.
    self.Edit("potions.json", [](eng::Json& j) { j["actions"][7]["PossibleEffects"].push_back("Mystery Potion"); });
    EXPECT_EQ(AllLines(ContentCheck::Run(self.dir().string())),
              "potions.json: \"Mystery\": \"PossibleEffects\": \"Mystery Potion\" leads back to this mystery action, "
              "so drinking it is refused\n");

    ContentCopy mutual;
    // Builds a loop of two: Mystery may draw Riddle Potion, whose action Riddle may draw Mystery
    // Potion, which leads to Mystery again.
    mutual.Edit("potions.json", [](eng::Json& j) {
        j["actions"].push_back({{"name", "Riddle"}, {"kind", "PAMystery"}, {"PossibleEffects", {"Mystery Potion"}}});
        // Copies an existing potion so that the new one has the other fields a potion needs, then
        // changes its name and action. It is a value and not a reference, so the original entry
        // stays as it was.
        eng::Json riddle = j["potions"][12];
        riddle["name"] = "Riddle Potion";
        riddle["action"] = "Riddle";
        j["potions"].push_back(riddle);
        // Index 7 still means Mystery because Riddle was appended at the end of the actions. This
        // line closes the loop.
        j["actions"][7]["PossibleEffects"].push_back("Riddle Potion");
    });
    // Both actions on the loop must be reported, each naming the potion in its own list. Reporting
    // just the one found first would leave a maintainer to discover the other after the first
    // repair.
    std::string lines = AllLines(ContentCheck::Run(mutual.dir().string()));
    EXPECT_NE(lines.find("\"Mystery\": \"PossibleEffects\": \"Riddle Potion\" leads back"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"Riddle\": \"PossibleEffects\": \"Mystery Potion\" leads back"), std::string::npos) << lines;
}

TEST(ContentCheckTest, RuneScoreIsTheShareOfEqualCells) {
    // Two new textures of the same size hold the same cells, so the score starts at 1.
    eng::Texture2D a(16, 16), b(16, 16);
    EXPECT_FLOAT_EQ(ContentCheck::RuneScore(a, b), 1.0f);
    // Fills one full row in b alone. That makes 16 of the 256 cells differ, leaving 240 equal, for
    // a score of 0.9375.
    for (int x = 0; x < 16; ++x) b.SetPixel(x, 3, {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(ContentCheck::RuneScore(a, b), 240.0f / 256.0f);
}

// Loads the shipped content once for the whole group, since the tests here read it many times. The
// database is shared, so a test must not change it; one that needs to must load its own, as the
// action test does.
class ShippedContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs before the first test of the group. The tests use db_ without a null check and rely
        // on this.
        db_ = new ContentDatabase();
        db_->Load(kContent);
    }
    static void TearDownTestSuite() { delete db_; }
    static ContentDatabase* db_;
};
// A static member that is not inline needs this one definition outside the class, or the program
// would not link.
ContentDatabase* ShippedContentTest::db_ = nullptr;

TEST_F(ShippedContentTest, RuneRowsAreReadTopRowFirst) {
    std::shared_ptr<SpellData> splash = db_->SpellEntry("Splash");
    // Checks the pointer and the rune together and stops here, because the lines below dereference
    // both.
    ASSERT_TRUE(splash && splash->spell->traceRune);
    const SpellContent* content = db_->SpellContentOf("Splash");
    ASSERT_NE(content, nullptr);
    // The loops index 16 rows, so the count must be known to be right before they start.
    ASSERT_EQ(content->rune.size(), 16u);
    const eng::Texture2D& rune = *splash->spell->traceRune;
    // Text rows count down from the top while texture rows count up from the bottom, hence 15 -
    // row: text row 0 is compared with y = 15 and row 3 with y = 12. A '#' must be fully opaque
    // and any other character fully transparent.
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col)
            ASSERT_EQ(rune.GetPixel(col, 15 - row).a,
                      content->rune[static_cast<size_t>(row)][static_cast<size_t>(col)] == '#' ? 1.0f : 0.0f);
    // The check above only means something if the rune is not the same upside down.
    bool symmetric = true;
    // Compares row 0 with row 15, row 1 with row 14 and so on, and stops at the first pair that
    // differs.
    for (int row = 0; row < 16 && symmetric; ++row)
        symmetric = content->rune[static_cast<size_t>(row)] == content->rune[static_cast<size_t>(15 - row)];
    EXPECT_FALSE(symmetric) << "pick a spell whose rune differs from its mirror image";
}

TEST_F(ShippedContentTest, CatalogueListsShareTheLoadedRecords) {
    eng::World world;
    DataManager& manager = world.CreateObject("Data")->AddComponent<DataManager>();
    // The manager receives the same records and not copies, so a change made through it would be
    // visible in db_ to the other tests.
    db_->FillDataManager(manager);
    std::shared_ptr<PotionRecipe> recipe = db_->Recipe("Healing Draught");
    ASSERT_TRUE(recipe);
    // Compares addresses, not contents: two equal copies would fail. The potion reached through
    // its recipe and the one listed by name must be a single object.
    EXPECT_EQ(manager.GetPotion("Healing Draught").get(), recipe->ResultingPotion->potion.get());
    // Relies on Moonpetal being the first ingredient of Healing Draught; reordering that recipe
    // would break this check without any fault in the sharing.
    EXPECT_EQ(manager.GetItem("Moonpetal").get(), recipe->IngredientsNeeded[0]->Item.get());
    std::shared_ptr<InventoryItem> moonpetal = manager.GetItem("Moonpetal");
    // Stops here if there is no icon, since its name is read on the next lines.
    ASSERT_TRUE(moonpetal->ItemIcon);
    // The icon must be the very picture the database returns under that name, and the next line
    // requires that a drawing recipe with that name exists too.
    EXPECT_EQ(moonpetal->ItemIcon, db_->Picture(moonpetal->ItemIcon->name));
    EXPECT_NE(db_->PictureRecipeNamed(moonpetal->ItemIcon->name), nullptr);
    EXPECT_EQ(manager.GetSpell("Shield")->name, "Shield");
}

TEST_F(ShippedContentTest, ActionsAreOneSharedRecordPerDefinition) {
    // Binding stores the made actions in the spell and potion records, so this test works on its
    // own database and leaves the shared one alone.
    ContentDatabase db;
    db.Load(kContent);
    // Both factories below append to this one list, so its length is the total number of factory
    // calls.
    std::vector<std::string> kinds;
    db.BindActions(
        [&](const ActionDefinition& a) {
            kinds.push_back(a.kind);
            // A plain base object is enough, because the test compares which object a spell holds
            // and does not cast it.
            return std::make_shared<SpellAction>();
        },
        [&](const ActionDefinition& a) {
            kinds.push_back(a.kind);
            return std::make_shared<PotionAction>();
        });
    // One call per definition. If a factory ran once per spell, two spells with a common action
    // would push the total above the number of definitions.
    EXPECT_EQ(kinds.size(), db.spellActions.size() + db.potionActions.size());
    auto splash = db.SpellEntry("Splash")->spell;
    auto fireball = db.SpellEntry("Fireball")->spell;
    ASSERT_TRUE(splash->castAction);
    EXPECT_EQ(splash->castAction, fireball->castAction);  // both direct damage
    // Guards against the opposite mistake, one action object handed to every spell.
    EXPECT_NE(splash->castAction, db.SpellEntry("Shield")->spell->castAction);
    // Covers the potion side: no potion may be left without an action after binding.
    for (const auto& p : db.potions) EXPECT_TRUE(p->potion->potionAction) << p->potion->name;
}

// What a real game needs from its content, beyond the checker's rules.
TEST_F(ShippedContentTest, HoldsAWholeGame) {
    const ContentDatabase& db = *db_;
    ASSERT_GE(db.dungeons.size(), 3u);
    // Compared for equality with the set of words each dungeon uses, so a dungeon must have all
    // six and no other. Repeats are fine, because a set keeps one of each.
    static const std::set<std::string> kWords = {"Battle", "Obstacle", "Rest", "Boss", "Completion", "Random"};
    float previousHealth = 0;
    for (const auto& d : db.dungeons) {
        EXPECT_GE(d->ZoneEvents.size(), 6u) << d->DungeonID;
        EXPECT_LE(d->ZoneEvents.size(), 12u) << d->DungeonID;
        std::set<std::string> used(d->ZoneEvents.begin(), d->ZoneEvents.end());
        EXPECT_EQ(used, kWords) << d->DungeonID;
        EXPECT_GE(d->EnemyNames.size(), 3u) << d->DungeonID;
        EXPECT_FALSE(d->PossibleRecipes.empty()) << d->DungeonID;
        float health = 0;
        // Adds up the health of the enemies the dungeon lists by name. The total must rise
        // strictly from one dungeon to the next, so this depends on the order of the dungeons;
        // starting from 0 also requires the first total to be positive.
        for (const std::string& n : d->EnemyNames) health += db.Enemy(n)->health;
        EXPECT_GT(health, previousHealth) << d->DungeonID << " should be harder than the one before";
        previousHealth = health;
    }
    std::set<Element> elements;
    std::set<std::string> actionKinds;
    for (const auto& s : db.spells) {
        elements.insert(s->spell->damageType);
        // Goes from the spell's name to its content entry, from there to the name of its action,
        // and then to the definition that holds the kind.
        actionKinds.insert(db.SpellActionDefinition(db.SpellContentOf(s->spell->name)->action)->kind);
    }
    EXPECT_EQ(elements.size(), 5u);
    // An exact match and not a lower bound: a new kind of spell action in the content needs this
    // list extended.
    EXPECT_EQ(actionKinds, (std::set<std::string>{"SADirectDamage", "SADoT", "SAShield"}));
    auto splash = db.SpellEntry("Splash");
    ASSERT_TRUE(splash);
    // No spell may cost less than Splash; an equal cost passes. The comparison of Splash with
    // itself is harmless.
    for (const auto& s : db.spells) EXPECT_LE(splash->spell->cost, s->spell->cost) << s->spell->name;

    std::map<ItemType, int> byType;
    // A type seen for the first time starts at 0, and a type with no items reads as 0 in the
    // checks below.
    for (const auto& i : db.items) ++byType[i->Item->ItemType];
    EXPECT_GE(byType[ItemType::Ingredient] + byType[ItemType::FillerIngredient], 12);
    EXPECT_GE(byType[ItemType::FillerIngredient], 2);
    // Requires as many spell shards as spells, and below as many boss shards as dungeons. Equal
    // numbers alone do not show that each shard belongs to a different one.
    EXPECT_EQ(byType[ItemType::SpellShard], static_cast<int>(db.spells.size()));
    EXPECT_EQ(byType[ItemType::BossShard], static_cast<int>(db.dungeons.size()));
    EXPECT_GE(byType[ItemType::Familiar], 2);

    std::set<std::string> potionKinds;
    for (const ActionDefinition& a : db.potionActions) potionKinds.insert(a.kind);
    EXPECT_EQ(potionKinds.size(), 8u);

    std::set<std::string> categories, productKinds;
    for (const ShopCategoryDefinition& c : db.shopCategories) {
        categories.insert(c.key);
        for (const SectionDefinition& s : c.Sections)
            for (const std::string& id : s.ProductIDS) productKinds.insert(db.Product(id)->ProductAction.kind);
    }
    EXPECT_EQ(categories, (std::set<std::string>{"Ingredients", "Spellshards", "Familiars", "Potion"}));
    EXPECT_EQ(productKinds.size(), 4u);
}

// The first dungeon must be winnable with the starting spells and missiles: tapping alone
// (a missile lands per 0.4 s) kills every first-dungeon enemy before its blows take the player's 10 health.
TEST_F(ShippedContentTest, FirstDungeonIsWinnableByMissilesAlone) {
    // Takes the front of the list as the first dungeon, so the order in which dungeons are held
    // matters here.
    const auto& first = *db_->dungeons.front();
    float damageTaken = 0;
    for (const std::string& n : first.EnemyNames) {
        const EnemyDefinition* e = db_->Enemy(n);
        // One health point per missile every 0.4 s is 2.5 per second. An enemy with 10 health
        // takes 1 + 10 / 2.5 = 5 seconds.
        float seconds = 1.0f + e->health / 2.5f;  // first missile lands after 1 s
        // Rounding down counts completed attack periods: over 5 seconds a period of 2 gives two
        // blows. With a period of 2.5, the blow that falls at the moment of defeat is counted as
        // well. The damage is added up over the enemies, each met once.
        damageTaken += e->attackDamage * std::floor(seconds / e->attackPeriod);
    }
    const EnemyDefinition* boss = db_->Enemy(first.BossName);
    // The boss is worked out in the same way but held against the full 10 health by itself, not
    // added to the damage from the other enemies.
    float bossSeconds = 1.0f + boss->health / 2.5f;
    EXPECT_LT(damageTaken, 10.0f);
    EXPECT_LT(boss->attackDamage * std::floor(bossSeconds / boss->attackPeriod), 10.0f);
}

}  // namespace

namespace {

TEST(ContentFilesTest, ReadsOnlyPlainNamesInsideTheFolder) {
    std::string error;
    EXPECT_TRUE(svc::ReadContentFile(kContent, "spells.json", &error)) << error;
    // Covers a way up and back down, an absolute path, the parent folder itself, an empty name and
    // a subfolder.
    for (const char* name : {"../content/spells.json", "/etc/passwd", "..", "", "sub/spells.json"}) {
        // Cleared each time so that a message left by the previous name cannot satisfy the check
        // that this refusal explains itself.
        error.clear();
        EXPECT_FALSE(svc::ReadContentFile(kContent, name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // This name is plain and passes the name rule, so it fails for the other reason, a missing
    // file, and the message must say which file.
    EXPECT_FALSE(svc::ReadContentFile(kContent, "no-such-file.json", &error));
    EXPECT_NE(error.find("no-such-file.json"), std::string::npos);
}

TEST(ContentCheckTest, AFileNestedPastTheBoundIsOneProblemNotACrash) {
    ContentCopy copy;
    // Places a marker where the deep list will go. The nesting itself is added as text further
    // down, so the test does not have to build or print such a value as Json.
    copy.Edit("settings.json", [](eng::Json& j) { j["player"]["InitialSpells"] = eng::Json::array({"DEEP"}); });
    std::ifstream in(copy.dir() / "settings.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string settings = text.str();
    const size_t at = settings.find("\"DEEP\"");
    ASSERT_NE(at, std::string::npos);
    // Six characters are replaced: the four letters and their two quotes. The 200000 opening
    // brackets are matched by as many closing ones, so the depth is the one thing wrong with the
    // file, far past the limit of 100.
    settings.replace(at, 6, std::string(200000, '[') + std::string(200000, ']'));
    // Has to be the last change to this file, as a further Edit would try to parse the nested
    // text.
    copy.WriteText("settings.json", settings);

    ContentCheckResult result = ContentCheck::Run(copy.dir().string());
    const std::string lines = AllLines(result);
    EXPECT_NE(lines.find("settings.json: (file): is not valid JSON: lists and objects are nested deeper than 100"),
              std::string::npos)
        << lines.substr(0, 500);
    // The nested entry is 400000 characters long, so output below 10000 shows that no line repeats
    // it. The message above is cut to 500 characters to stay readable if that fails.
    EXPECT_LT(lines.size(), 10000u) << "no problem line prints the nested entry";
}

}  // namespace
