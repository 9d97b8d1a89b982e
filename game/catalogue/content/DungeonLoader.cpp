/*
 * Builds the dungeon records, each with its names, icons, sounds, costs and four loot tables.
 * ReadLootTable walks one table and ReadLoot turns each of its entries into a reward by looking up
 * items, potions and recipes, so those must already be in the database. Bosses, enemies, obstacles
 * and rooms stay plain names here. A dungeon with problems is still stored, with several of its
 * numbers brought into range.
 */
#include <algorithm>

#include "game/catalogue/content/ContentFileLoaders.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/catalogue/content/ContentLoader.h"

namespace contentload {

namespace {

using namespace contentfiles;
using Q = ContentEntry;

// Counts the rewards that are present, not those that could be found. An entry that names only an
// unknown item therefore counts as one and gets the unknown item problem alone, without a second
// one about the number of rewards.
Loot ReadLoot(const ContentDatabase& db, ContentEntry& e) {
    Loot loot;
    int given = 0;
    if (e.Has("item")) {
        ++given;
        std::string n = e.Text("item");
        loot.itemData = db.Item(n);
        if (!loot.itemData) e.Problem("\"item\": unknown item " + Q::Quoted(n));
    }
    if (e.Has("potion")) {
        ++given;
        std::string n = e.Text("potion");
        loot.potionData = db.PotionEntry(n);
        if (!loot.potionData) e.Problem("\"potion\": unknown potion " + Q::Quoted(n));
    }
    if (e.Has("Crystals")) {
        ++given;
        loot.Crystals = e.Int("Crystals");
        if (loot.Crystals <= 0) e.Problem("\"Crystals\" must be above 0");
    }
    if (e.Has("MapFragment")) {
        ++given;
        loot.MapFragment = e.Int("MapFragment");
        if (loot.MapFragment <= 0) e.Problem("\"MapFragment\" must be above 0");
    }
    if (e.Has("recipe")) {
        ++given;
        std::string n = e.Text("recipe");
        loot.RecipeToAdd = db.Recipe(n);
        if (!loot.RecipeToAdd) e.Problem("\"recipe\": unknown recipe " + Q::Quoted(n));
    }
    // Only the first thing set is given, so a second one would be dead content.
    if (given != 1) e.Problem("a loot entry gives exactly one of item, potion, Crystals, MapFragment, recipe");
    // Reported apart from the range check, because a chance that is left out should be told from
    // one that is out of range.
    if (!e.Has("SpawnChance")) e.Problem("\"SpawnChance\" is required");
    loot.SpawnChance = e.Int("SpawnChance");
    if (loot.SpawnChance < 0 || loot.SpawnChance > 100) e.Problem("\"SpawnChance\" must lie in 0..100");
    // The problem is recorded before the value is changed, so a chance of 150 is reported and then
    // stored as 100.
    loot.SpawnChance = std::clamp(loot.SpawnChance, 0, 100);
    return loot;
}

void ReadLootTable(const ContentDatabase& db, ContentEntry& dungeon, const char* key, LootTable& table) {
    // Named before the check, so a table missing from the file still carries its dungeon's name
    // and its key.
    table.name = dungeon.name() + " " + key;
    if (!dungeon.Has(key)) {
        dungeon.Problem(Q::Quoted(key) + " is required");
        return;
    }
    // Rewards are added in file order, and one with a problem is added too.
    ForEachObject(dungeon, key, [&](ContentEntry& e) { table.loot.push_back(ReadLoot(db, e)); },
                  {.problemOnElement = true});
}

}  // namespace

// Without a readable file the database gets no dungeons; ReadFile has already recorded why.
void LoadDungeons(ContentLoader& loader) {
    ContentDatabase& db = loader.db();
    std::optional<eng::Json> root = loader.ReadFile(kDungeons);
    if (!root) return;
    loader.ForEach(kDungeons, *root, "dungeons", "DungeonID", [&](ContentEntry& e) {
        auto d = std::make_shared<DungeonSet>();
        d->DungeonID = e.RequiredText("DungeonID");
        d->DungeonDisplayName = e.RequiredText("DungeonDisplayName");
        d->DungeonDesription = e.RequiredText("DungeonDesription");
        d->DungeonIcon = e.Picture("DungeonIcon");
        d->BossKeyIcon = e.Picture("BossKeyIcon");
        // Asked separately because the read below falls back to 0, which is itself an allowed
        // level, so a missing value would otherwise go unnoticed.
        if (!e.Has("StageLockLevel")) e.Problem("\"StageLockLevel\" is required");
        // A boss's dungeon unlocks its endless mode at this level's entry: the level must name a real stage.
        d->StageLockLevel = e.IntIn("StageLockLevel", 0, 0, contentlimits::kMaxDungeonSets - 1);
        d->MagFragmentCost = e.Int("MagFragmentCost");
        if (d->MagFragmentCost < 0) e.Problem("\"MagFragmentCost\" must not be negative");
        // A cost of -5 is reported above and stored as 0, so the stored cost is never negative.
        d->MagFragmentCost = std::max(d->MagFragmentCost, 0);
        d->BackgroundAudio = e.Sound("BackgroundAudio");
        if (!d->BackgroundAudio) e.Problem("\"BackgroundAudio\" must name a sound");
        d->Endless = e.Bool("Endless", false);
        d->SkyboxMaterial = e.PictureName("SkyboxMaterial", true);
        d->DarkModeSkyBoxMaterial = e.PictureName("DarkModeSkyBoxMaterial", true);
        // Templates are made from these names when a scene is built; here they are only names.
        d->BossName = e.Text("Boss");
        d->EndRoomName = e.Text("EndRoom");
        d->EnemyNames = e.Texts("Enemies");
        d->ObstacleNames = e.Texts("Obstacles");
        d->RoomNames = e.Texts("Rooms");
        d->ZoneEvents = e.Texts("ZoneEvents");
        // Resolved to the recipe records here, which is why recipes must be loaded before
        // dungeons.
        d->PossibleRecipes =
            e.References("PossibleRecipes", "recipe", [&](const std::string& n) { return db.Recipe(n); });
        // Only pictures that are found are added, so the list holds no null pointers. It can be
        // shorter than the list in the file: three names with an unknown one in the middle give
        // two icons, and the third name's icon moves to second place.
        for (const std::string& n : e.Texts("LootIcons"))
            if (const eng::Sprite* s = e.PictureNamed(n, "LootIcons")) d->LootIcons.push_back(s);
        for (const std::string& n : e.Texts("SpellShardIcons"))
            if (const eng::Sprite* s = e.PictureNamed(n, "SpellShardIcons")) d->SpellShardIcons.push_back(s);
        // Each of the four tables must be present, since ReadLootTable records a missing key as a
        // problem.
        ReadLootTable(db, e, "BasicLoot", d->BasicLoot);
        ReadLootTable(db, e, "SpecialLoot", d->SpecialLoot);
        ReadLootTable(db, e, "BossLoot", d->BossLoot);
        ReadLootTable(db, e, "CompletionLoot", d->CompletionLoot);
        // The dungeon is stored even when problems were recorded for it.
        db.dungeons.push_back(std::move(d));
    });
}

}  // namespace contentload
