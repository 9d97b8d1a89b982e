/*
 * Loads the shipped content both from its folder and from a map of file name to text, and expects
 * the same problems, record counts and scene either way. The second test damages two entries of
 * that map, and expects each failure to be told under its own file name while records from an
 * undamaged file still load.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/catalogue/content/ContentDatabase.h"
#include "services/ContentFiles.h"

namespace {

// A file that can't be read gets no entry at all, rather than an empty text, so to LoadTexts it is
// a missing file. The scene file is added to the list by name because the first test compares its
// contents.
std::map<std::string, std::string> ShippedTexts() {
    std::map<std::string, std::string> files;
    std::vector<std::string> names = ContentDatabase::FileNames();
    names.push_back("scene_dungeon.json");
    for (const std::string& name : names)
        if (auto text = svc::ReadContentFile(RUNES_CONTENT_DIR, name)) files[name] = *text;
    return files;
}

std::string Lines(const ContentDatabase& db) {
    std::string out;
    for (const ContentProblem& p : db.problems()) out += p.Line() + "\n";
    return out;
}

}  // namespace

TEST(ContentDatabaseTexts, ShippedTextsLoadAsTheFolderDoes) {
    ContentDatabase fromFolder, fromTexts;
    fromFolder.Load(RUNES_CONTENT_DIR);
    EXPECT_TRUE(fromTexts.LoadTexts(ShippedTexts())) << Lines(fromTexts);
    EXPECT_EQ(Lines(fromTexts), Lines(fromFolder));
    EXPECT_EQ(fromTexts.items.size(), fromFolder.items.size());
    EXPECT_EQ(fromTexts.spells.size(), fromFolder.spells.size());
    EXPECT_EQ(fromTexts.sounds.size(), fromFolder.sounds.size());
    ASSERT_NE(fromTexts.SceneFile("scene_dungeon.json"), nullptr);
    EXPECT_EQ(*fromTexts.SceneFile("scene_dungeon.json"), *fromFolder.SceneFile("scene_dungeon.json"));
}

TEST(ContentDatabaseTexts, AMissingOrBrokenTextIsAProblemOfItsFile) {
    std::map<std::string, std::string> files = ShippedTexts();
    files.erase("items.json");
    // The text stops inside the array, so it fails as JSON, whereas items.json is gone from the
    // map: two different failures in one load.
    files["spells.json"] = "{\"spells\": [";
    ContentDatabase db;
    EXPECT_FALSE(db.LoadTexts(files));
    const std::string lines = Lines(db);
    EXPECT_NE(lines.find("items.json: (file): cannot be read"), std::string::npos) << lines;
    EXPECT_NE(lines.find("spells.json: (file): is not valid JSON"), std::string::npos) << lines;
    EXPECT_TRUE(db.items.empty());
    // Potions still load, so a bad file doesn't end the loading of the rest.
    EXPECT_FALSE(db.potions.empty());
}
