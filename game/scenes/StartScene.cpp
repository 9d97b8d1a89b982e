/*
 * Builds the first scene: a set of manager objects that each carry KeepAlive, filled from the
 * content's settings, and a loader told to go on to the tower. The catalogue is filled first, then
 * the profile gets its starting spells, potions and tutorial, and the loader comes last with its
 * target scene and its way of showing a save notice. Registration stores only a builder that runs
 * when the scene is loaded, and adds the other scenes where none is registered yet.
 */
#include "game/scenes/StartScene.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/ContentEntry.h"
#include "game/catalogue/content/SettingsReader.h"
#include "game/dungeon/AdManager.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/KeepAlive.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SaveLoadManager.h"
#include "game/progress/SpellManager.h"
#include "game/progress/StartupLoader.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/AdvertisingSettings.h"
#include "game/scenes/DungeonScene.h"
#include "game/scenes/IntermediateAdScene.h"
#include "game/scenes/TowerScene.h"
#include "game/ui/SaveNoticeBanner.h"

namespace {

// Makes a new object for each call and puts KeepAlive on it ahead of the component asked for. It
// does not look for an earlier object of the same name.
template <class T>
T& KeptAlive(eng::World& world, const char* name) {
    eng::GameObject* object = world.CreateObject(name);
    object->AddComponent<KeepAlive>();
    return object->AddComponent<T>();
}

// The endless unlocks keep one entry per dungeon: a count that content check reports as not the number of
// dungeons is that number here, so a slip in the settings can neither fill memory nor leave dungeons out.
int32_t DungeonSetCount(ContentEntry& player, const ContentDatabase& content) {
    // With 12 dungeons and a setting of 500, the mismatch is reported and 12 is returned; a
    // missing setting yields 12 without a report.
    const auto dungeons = static_cast<int32_t>(content.dungeons.size());
    const int32_t given = player.Int("DungeonSetCount", dungeons);
    if (given != dungeons) player.Problem("\"DungeonSetCount\" must equal the number of dungeons");
    return dungeons;
}

void SetUpProfile(PlayerDataManager& profile, const ContentDatabase& content) {
    SettingsReader settings(content);
    ContentEntry player = settings.Section("player");
    profile.DungeonSetCount = DungeonSetCount(player, content);
    profile.AdDisplayTime = player.Bounded("AdDisplayTime", profile.AdDisplayTime);
    // Spells and potions are appended in the order the settings list them. A name the catalogue
    // lacks is logged and skipped, so one misspelling costs one entry and not the whole start.
    for (const std::string& name : content.SettingNames("player", "InitialSpells").Names()) {
        if (auto entry = content.SpellEntry(name))
            profile.InitialSpells.push_back(entry);
        else
            eng::LogWarning("start scene: starting spell \"" + name + "\" is not in the catalogue");
    }
    for (const std::string& name : content.SettingNames("player", "InitialItems").Names()) {
        if (auto entry = content.PotionEntry(name))
            profile.InitialItems.push_back(entry);
        else
            eng::LogWarning("start scene: starting potion \"" + name + "\" is not in the catalogue");
    }
    const std::string tutorial = settings.Section("tutorials").Text("StartingTutorial");
    // An empty or missing name leaves the profile's tutorial as it was.
    if (!tutorial.empty()) profile.m_StartingTutorial = content.Tutorial(tutorial);
}

}  // namespace

void BuildStartScene(eng::World& world, const ContentDatabase& content) {
    content.FillDataManager(KeptAlive<DataManager>(world, "DataManager"));
    SetUpProfile(KeptAlive<PlayerDataManager>(world, "PlayerDataManager"), content);
    KeptAlive<InventoryManager>(world, "InventoryManager");
    KeptAlive<SpellManager>(world, "SpellManager");
    SaveLoadManager& saveFile = KeptAlive<SaveLoadManager>(world, "SaveLoadManager");
    // Only the first item list is used; front() on an empty vector would be undefined, hence the
    // check.
    if (!content.itemLists.empty()) saveFile.ItemList = content.itemLists.front();
    AdvertisingSettings::Read(content).ApplyTo(KeptAlive<AdManager>(world, "AdManager"));
    StartupLoader& loader = KeptAlive<StartupLoader>(world, "StartupLoader");
    loader.LevelToLoad = scenes::kTower;
    // The world is captured by address, so this callback must not be called after the world is
    // gone. It returns null when no banner came up, and the caller has to allow for that.
    loader.ShowSaveNotice = [w = &world](const std::string& line) -> eng::GameObject* {
        SaveNoticeBanner* banner = SaveNoticeBanner::Show(*w, line);
        return banner ? &banner->gameObject() : nullptr;
    };
}

void RegisterStartScene(eng::World& world, const ContentDatabase& content) {
    const ContentDatabase* source = &content;
    // The builder keeps the content's address and reads it at each load of the scene, long after
    // this function has returned.
    world.RegisterScene(scenes::kStart, [source](eng::World& w) { BuildStartScene(w, *source); });
    // A scene registered earlier under the same name is kept, so a caller can put its own tower or
    // dungeon in place before calling this.
    if (!world.HasScene(scenes::kTower)) TowerScene::Register(world, content);
    if (!world.HasScene(scenes::kDungeon)) DungeonScene::Register(world, content);
    if (!world.HasScene(scenes::kIntermediateAd)) IntermediateAdScene::Register(world, content);
}
