/*
 * Keeps the table of allowed ranges for the numbers in the settings files and looks rows up by
 * file, section and key. The table is built on the first call of All and then stays unchanged
 * until the program ends, so a pointer from Find can be kept. The player's rows are entered once
 * for each of the two files that may give them, which is why the file is part of the key.
 */
#include "game/catalogue/content/SettingBounds.h"

#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLimits.h"

namespace settingbounds {

namespace {

using contentlimits::kMaxSceneExtent;
using contentlimits::kMaxWaitSeconds;

constexpr double kLargest = 1e6;  // health, magic and damage: far past any the game is tuned for

// The player's numbers, which the dungeon scene's own file may give again.
void PlayerRows(std::vector<SettingBound>& rows, const char* file) {
    // One list serves both files, so a limit changed here changes for both. The `file` pointer is
    // stored in each row as it is, not copied as text, so it must outlive the table.
    const SettingBound player[] = {
        {file, "player", "maxHealth", 1, kLargest},
        {file, "player", "healthPerStage", 0, kLargest},
        {file, "player", "maxMagic", 1, kLargest},
        {file, "player", "castTimeLimit", 0, kMaxWaitSeconds},
        {file, "player", "comboCastTimeLimit", 0, kMaxWaitSeconds},
        {file, "player", "failSpellDelay", 0, kMaxWaitSeconds},
        {file, "player", "camShakeDuration", 0, kMaxWaitSeconds},
        {file, "player", "camShakeAmplitude", 0, 10},
        {file, "player", "camDamageFilterStr", 0, 1},
    };
    rows.insert(rows.end(), std::begin(player), std::end(player));
}

std::vector<SettingBound> MakeRows() {
    using contentfiles::kSettings;
    // The two flags that may end a row are `whole` and `vector`: "maxInFlight" ends in true for a
    // whole count, while "position" needs false, true to pass over the first and set the second.
    // Each row bounds one value alone; an order between two values, such as "near" and "far", is
    // not expressed here.
    std::vector<SettingBound> rows = {
        // Play time before the advertisement is due: a day at most.
        {kSettings, "player", "AdDisplayTime", 0, 86400},
        {kSettings, "missiles", "damage", 0, kLargest},
        {kSettings, "missiles", "maxInFlight", 0, contentlimits::kMaxPoolSpawnCount, true},
        {kSettings, "missiles", "travelTime", 0.01, kMaxWaitSeconds},
        {kSettings, "missiles", "magicPerHit", 0, kLargest},
        {kSettings, "missiles", "amplitude", -10, 10},
        {kSettings, "missiles", "spawnDistance", -kMaxSceneExtent, kMaxSceneExtent},
        {kSettings, "missiles", "spawnDeadzone", 0, kMaxSceneExtent},
        {kSettings, "camera dungeon", "position", -kMaxSceneExtent, kMaxSceneExtent, false, true},
        {kSettings, "camera dungeon", "lookAt", -kMaxSceneExtent, kMaxSceneExtent, false, true},
        {kSettings, "camera dungeon", "fieldOfView", 1, 179},
        {kSettings, "camera dungeon", "near", 0.001, kMaxSceneExtent},
        {kSettings, "camera dungeon", "far", 0.01, 100 * kMaxSceneExtent},
        {kSettings, "brewing", "BrewTime", 0, kMaxWaitSeconds},
        {kSettings, "brewing", "DragDistance", 0, 10000},  // pixels
        {kSettings, "loot", "ChestWaitTime", 0, kMaxWaitSeconds},
        {kSettings, "loot", "LootDisplayTime", 0, kMaxWaitSeconds},
        {kSettings, "rest", "MinHealing", 0, 1},
        {kSettings, "rest", "MaxHealing", 0, 1},
        {kSettings, "rest", "WaitBeforeAd", 0, kMaxWaitSeconds},
        {kSettings, "rest", "ShowHealingTime", 0, kMaxWaitSeconds},
        {kSettings, "run", "FadeTime", 0, kMaxWaitSeconds},
        {kSettings, "run", "FailFadeTime", 0, kMaxWaitSeconds},
        {kSettings, "run", "ClearEnemyTime", 0, kMaxWaitSeconds},
        {kSettings, "run", "BossAltarOutroTime", 0, kMaxWaitSeconds},
        {kSettings, "audio", "MusicVolume", 0, 1},
        {kSettings, "audio", "MusicFadeTime", 0, kMaxWaitSeconds},
        {kSettings, "audio", "ClickVolume", 0, 1},
        {kSettings, "audio", "EffectVolume", 0, 1},
        {kSettings, "audio", "MonsterVolume", 0, 1},
        {kSettings, "audio", "EntranceVolume", 0, 1},
        {kSettings, "audio", "MonsterSources", 1, 16, true},
    };
    PlayerRows(rows, kSettings);
    PlayerRows(rows, contentfiles::kDungeonScene);
    return rows;
}

}  // namespace

// The local static is filled once, even when threads make the first call together, and later calls
// return the same rows.
const std::vector<SettingBound>& All() {
    static const std::vector<SettingBound> rows = MakeRows();
    return rows;
}

// Compares text, not pointers, and case counts: "BrewTime" is found, "brewTime" is not. The result
// points into the shared table and is not the caller's to free.
const SettingBound* Find(const std::string& file, const std::string& entry, const std::string& key) {
    for (const SettingBound& b : All())
        if (file == b.file && entry == b.entry && key == b.key) return &b;
    return nullptr;
}

}  // namespace settingbounds
