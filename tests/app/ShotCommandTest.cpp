#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

namespace fs = std::filesystem;

namespace {

// The commands read the game's content from RUNES_CONTENT_DIR; this points it at an edited copy for one test.
class EditedContent {
public:
    explicit EditedContent(const std::string& sceneTower) : dir_(testing_app::TempDir()) {
        fs::copy(std::string(RUNES_SOURCE_DIR) + "/content", dir_ + "/content", fs::copy_options::recursive);
        std::ofstream(dir_ + "/content/scene_tower.json") << sceneTower;
        setenv("RUNES_CONTENT_DIR", (dir_ + "/content").c_str(), 1);
    }
    ~EditedContent() {
        unsetenv("RUNES_CONTENT_DIR");
        fs::remove_all(dir_);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

std::string ShippedTower() {
    std::ifstream in(std::string(RUNES_SOURCE_DIR) + "/content/scene_tower.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Values far past any tower, all in one file: the check names each, and the headless tower and its picture are
// made from the values held inside their bounds, without running out of memory or drawing outside the image.
TEST(ShotCommand, ATowerFromAHostileSceneFileIsCheckedThenDrawn) {
    eng::Json tower = eng::Json::parse(ShippedTower());
    tower["stations"][0]["station"] = 1e9;
    tower["stations"][1]["size"] = {-1e9, -1e9};
    tower["room"]["radius"] = 3.4e38;
    tower["room"]["panels"] = 3.4e38;
    tower["room"]["windowEvery"] = 3.4e38;
    tower["props"][0]["size"] = {-1e9, 1e9};
    EditedContent content(tower.dump());

    auto check = RunRunes({"content", "check", "--content", content.dir() + "/content"});
    EXPECT_EQ(check.exitCode, 1);
    for (const char* line : {"scene_tower.json: \"brewing\": \"station\" must be a whole number in 1..32",
                             "scene_tower.json: \"potions\": \"size\" must be [width, height], each in 0.01..100",
                             "scene_tower.json: room: \"radius\" must lie in 1..100",
                             "scene_tower.json: room: \"panels\" must be a whole number in 8..64",
                             "scene_tower.json: props[0]: \"size\" must be [width, height], each in 0.01..100"})
        EXPECT_NE(check.out.find(line), std::string::npos) << line << "\n" << check.out;

    const std::string png = content.dir() + "/tower.png";
    auto shot = RunRunes({"shot", "--scene", "Tower", "--at", "potions", "--frames", "30", "--out", png});
    EXPECT_EQ(shot.exitCode, 0) << shot.err;
    EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 0u);

    auto sim = RunRunes({"sim", "--data-dir", content.dir() + "/save", "--scene", "Tower", "--frames", "200"});
    EXPECT_EQ(sim.exitCode, 0) << sim.err;
    auto summary = eng::JsonParse(sim.out);
    ASSERT_TRUE(summary && summary->is_object()) << sim.out << sim.err;
    EXPECT_EQ((*summary)["spot"], "rail");
}

}  // namespace
