/*
 * Checks two kinds of lookup in the content catalogue: name lists read out of the settings, and
 * records found by their name. The first test writes a settings.json into a temporary folder and
 * loads that folder; the other two fill their lists by hand and read no file. Where a name occurs
 * more than once, the tests tell the records apart by an order number or by address, so a match by
 * name alone doesn't pass.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/FindNamed.h"
#include "tests/services/TestSupport.h"

namespace {

TEST(ContentDatabaseTest, SettingNamesTellsAListOfNamesFromWhatIsNotOne) {
    testsupport::TempDir dir;
    std::ofstream(dir.Sub("settings.json"))
        << R"({"player": {"InitialSpells": ["Splash", 5, "Shield"], "InitialItems": "Tonic"}, "plain": 3})";
    ContentDatabase db;
    db.Load(dir.path());  // the other files are missing: only the settings matter here

    const NameListSetting spells = db.SettingNames("player", "InitialSpells");
    EXPECT_EQ(spells.shape, NameListSetting::Shape::List);
    // Names() gives the strings alone, in order, while entries holds all three elements, so the 5
    // stays at index 1 with its text and isName false.
    EXPECT_EQ(spells.Names(), (std::vector<std::string>{"Splash", "Shield"}));
    ASSERT_EQ(spells.entries.size(), 3u);
    EXPECT_FALSE(spells.entries[1].isName);
    EXPECT_EQ(spells.entries[1].text, "5");

    struct Case {
        const char* section;
        const char* key;
        NameListSetting::Shape shape;
    };
    // A string in place of a list is NotAList. A missing key, a section that is itself a number
    // (plain is 3) and a section that isn't there are all Absent.
    const Case cases[] = {
        {"player", "InitialItems", NameListSetting::Shape::NotAList},
        {"player", "TutorialItems", NameListSetting::Shape::Absent},
        {"plain", "InitialSpells", NameListSetting::Shape::Absent},
        {"brewing", "TutorialItems", NameListSetting::Shape::Absent},
    };
    for (const Case& c : cases) {
        const NameListSetting s = db.SettingNames(c.section, c.key);
        EXPECT_EQ(s.shape, c.shape) << c.section << "." << c.key;
        EXPECT_TRUE(s.Names().empty()) << c.section << "." << c.key;
    }
}

TEST(ContentDatabaseTest, FindNamedGivesTheFirstRecordOfThatNameOrNothing) {
    struct Named {
        std::string name;
        int order;
    };
    const std::vector<Named> plain = {{"a", 0}, {"b", 1}, {"b", 2}};
    auto nameOf = [](const Named& n) -> const std::string& { return n.name; };
    ASSERT_NE(FindNamed(plain, "b", nameOf), nullptr);
    EXPECT_EQ(FindNamed(plain, "b", nameOf)->order, 1);
    EXPECT_EQ(FindNamed(plain, "c", nameOf), nullptr);

    // nameOf still takes a plain Named, so FindNamed has to look through the shared_ptr before it
    // asks for the name. What comes back is the element itself, comparable with shared[0] and null
    // when nothing matches.
    const std::vector<std::shared_ptr<Named>> shared = {std::make_shared<Named>(Named{"b", 3}),
                                                        std::make_shared<Named>(Named{"b", 4})};
    EXPECT_EQ(FindNamed(shared, "b", nameOf), shared[0]);
    EXPECT_EQ(FindNamed(shared, "a", nameOf), nullptr);
}

TEST(ContentDatabaseTest, EnemyFindsObstaclesTooAndEnemiesFirst) {
    ContentDatabase db;
    db.enemies.push_back({});
    db.enemies.back().name = "Crab";
    db.obstacles.push_back({});
    db.obstacles.back().name = "Crab";
    db.obstacles.push_back({});
    db.obstacles.back().name = "Rock";
    // Crab is in both lists and must resolve to the enemy; Rock is an obstacle alone. Addresses
    // are compared only after the last push_back, since growing a vector can move its elements.
    EXPECT_EQ(db.Enemy("Crab"), &db.enemies[0]);
    EXPECT_EQ(db.Enemy("Rock"), &db.obstacles[1]);
    EXPECT_EQ(db.Enemy("Gull"), nullptr);
}

}  // namespace
