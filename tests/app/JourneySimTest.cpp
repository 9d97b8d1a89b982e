#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::JsonLines;
using testing_app::RunRunes;

namespace {

// A short journey from a new game, recorded, then replayed into an empty folder: both saves read the same.
TEST(JourneySim, ARecordedJourneyReplaysIntoTheSameSave) {
    const std::string played = testing_app::TempDir();
    const std::string replayed = testing_app::TempDir();
    const std::string record = testing_app::TempDir() + "/journey.json";
    auto journey = RunRunes(
        {"sim", "--journey", "--bot", "--data-dir", played, "--seed", "3", "--until", "minutes:4", "--record", record});
    ASSERT_EQ(journey.exitCode, 0) << journey.err;
    std::vector<eng::Json> lines = JsonLines(journey.out);
    ASSERT_GE(lines.size(), 2u) << "a run and the summary: " << journey.out;
    const eng::Json& summary = lines.back();
    for (const char* key : {"reached", "gameMinutes", "runs", "deaths", "unlocked", "winRates", "spells",
                            "crystalsEarned", "crystalsSpent", "potionsDrunk", "recipesKnown"})
        EXPECT_TRUE(summary.contains(key)) << key << " in " << journey.out;
    EXPECT_GE(summary["runs"].get<int>(), 1) << "the new apprentice got through the lessons to a run";
    EXPECT_EQ(lines.front()["dungeon"], "cellar");
    EXPECT_EQ(lines.front()["firstAttempt"], true);

    auto replay = RunRunes({"sim", "--replay", record, "--data-dir", replayed});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    auto a = RunRunes({"save", "show", "--data-dir", played, "--json"});
    auto b = RunRunes({"save", "show", "--data-dir", replayed, "--json"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    auto save = eng::JsonParse(a.out);
    ASSERT_TRUE(save && save->is_object());
    EXPECT_EQ((*save)["PlayerName"], "Merlina") << "the name was typed into the rename field";
    EXPECT_EQ(a.out, b.out) << "the replay ends in the same save";
}

// Shards enough for Splash, held after six other kinds: its row starts below the crafting list's window, so the
// bot must scroll that list to reach it before it can learn the spell there.
TEST(JourneySim, TheBotLearnsASpellFromAShardRowBelowTheList) {
    const std::string dir = testing_app::TempDir();
    const std::string script = testing_app::TempDir() + "/shards.json";
    std::ofstream(script) << R"([
  {"frame": 0, "grant": "Ember Shard:1"}, {"frame": 0, "grant": "Shield Shard:1"},
  {"frame": 0, "grant": "Fireball Shard:1"}, {"frame": 0, "grant": "Stone Spike Shard:1"},
  {"frame": 0, "grant": "Gale Shard:1"}, {"frame": 0, "grant": "Thornbind Shard:1"},
  {"frame": 0, "grant": "Splash Shard:5"}
])";
    auto grant = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", script});
    ASSERT_EQ(grant.exitCode, 0) << grant.err;
    auto journey = RunRunes({"sim", "--journey", "--bot", "--data-dir", dir, "--seed", "2", "--until", "minutes:1"});
    ASSERT_EQ(journey.exitCode, 0) << journey.err;
    std::vector<eng::Json> lines = JsonLines(journey.out);
    ASSERT_FALSE(lines.empty());
    const eng::Json& spells = lines.back()["spells"];
    ASSERT_TRUE(spells.contains("Splash")) << journey.out;
    EXPECT_EQ(spells["Splash"].get<int>(), 1) << "the five shards were spent in the crafting station: " << journey.out;
}

// The belt holds three: a Phoenix Tear takes the second healing potion's place, and the Wellspring Elixir the
// boss potion's ahead of a might; the elixir is then drunk once a fight runs the magic bar low.
TEST(JourneySim, TheBeltCarriesAFoundReviveAndAFlowOfMagicThatTheBotDrinks) {
    const std::string dir = testing_app::TempDir();
    const std::string script = testing_app::TempDir() + "/potions.json";
    std::ofstream(script) << R"([
  {"frame": 0, "grant": "Healing Draught:2"}, {"frame": 0, "grant": "Phoenix Tear:1"},
  {"frame": 0, "grant": "Fire Might:1"}, {"frame": 0, "grant": "Wellspring Elixir:1"}
])";
    auto grant = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", script});
    ASSERT_EQ(grant.exitCode, 0) << grant.err;
    auto journey = RunRunes({"sim", "--journey", "--bot", "--data-dir", dir, "--seed", "2", "--until", "minutes:3"});
    ASSERT_EQ(journey.exitCode, 0) << journey.err;
    std::vector<eng::Json> lines = JsonLines(journey.out);
    ASSERT_GE(lines.size(), 2u) << "the cellar's run and the summary: " << journey.out;
    const eng::Json& drunk = lines.front()["drunk"];
    EXPECT_TRUE(drunk.contains("Wellspring Elixir")) << journey.out;
    EXPECT_FALSE(drunk.contains("Fire Might")) << "the might stayed off the belt: " << journey.out;
    auto show = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    auto save = eng::JsonParse(show.out);
    ASSERT_TRUE(save && save->contains("PreparedPotions")) << show.out;
    int revives = 0;
    int healing = 0;
    for (const eng::Json& potion : (*save)["PreparedPotions"]) {
        revives += potion == "Phoenix Tear" ? 1 : 0;
        healing += potion == "Healing Draught" ? 1 : 0;
    }
    EXPECT_EQ(revives, 1) << show.out;
    EXPECT_EQ(healing, 1) << "the revive took the second healing place: " << show.out;
}

// The log notes each save before it is written and again once it is: the last written note is the save the
// journey leaves on disk, and no written note stands without its note before.
TEST(JourneySim, TheSaveLogEndsInTheSaveOnDisk) {
    const std::string dir = testing_app::TempDir();
    const std::string log = testing_app::TempDir() + "/saves.jsonl";
    auto journey = RunRunes(
        {"sim", "--journey", "--bot", "--data-dir", dir, "--seed", "5", "--until", "minutes:2", "--save-log", log});
    ASSERT_EQ(journey.exitCode, 0) << journey.err;
    auto show = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    auto onDisk = eng::JsonParse(show.out);
    ASSERT_TRUE(onDisk && onDisk->is_object()) << show.out;

    std::optional<eng::Json> lastWriting, lastWritten;
    int written = 0;
    for (const eng::Json& note : JsonLines(testing_app::Slurp(log))) {
        ASSERT_TRUE(note.is_object() && note.size() == 1u) << note.dump();
        if (note.contains("writing")) {
            lastWriting = note["writing"];
            continue;
        }
        ASSERT_TRUE(note.contains("written")) << note.dump();
        ASSERT_TRUE(lastWriting) << "a save noted written before it was noted as being written";
        EXPECT_EQ(*lastWriting, note["written"]) << "the save written is the one announced";
        lastWritten = note["written"];
        ++written;
    }
    ASSERT_GE(written, 1) << "two minutes of a new game save at least once";
    EXPECT_EQ(*lastWritten, *onDisk);
}

TEST(JourneySim, BadOptionsAndForeignRecordingsAreRefused) {
    const std::string dir = testing_app::TempDir();
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const std::string junk = testing_app::TempDir() + "/junk.json";
    std::ofstream(junk) << "{\"seed\": 1}";
    const std::vector<Case> cases = {
        {{"sim", "--journey", "--data-dir", dir}, 2},                                  // no --bot
        {{"sim", "--journey", "--bot", "--data-dir", dir, "--until", "dungeon9"}, 2},  // no such goal
        {{"sim", "--journey", "--bot", "--data-dir", dir, "--until", "minutes:0"}, 2},
        {{"sim", "--replay", junk, "--data-dir", dir}, 1},  // not a recording
        {{"sim", "--journey", "--bot", "--data-dir", dir, "--until", "minutes:1", "--save-log",
          dir + "/no-such-folder/saves.jsonl"},
         2},  // a save log that cannot be opened
    };
    for (const Case& c : cases) {
        auto r = RunRunes(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args[c.args.size() - 1] << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

}  // namespace
