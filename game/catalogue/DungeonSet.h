// A dungeon: map texts and pictures, unlock order, music and skies, the templates its rooms are made from,
// the room sequence of a run, the recipes it teaches in order, and one loot table per LootType.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "game/catalogue/PotionRecipe.h"
#include "game/catalogue/loot/LootTable.h"
#include "game/catalogue/loot/LootType.h"

class DungeonSet {
public:
    std::string DungeonID;
    std::string DungeonDisplayName;
    std::string DungeonDesription;
    const eng::Sprite* DungeonIcon = nullptr;
    const eng::Sprite* BossKeyIcon = nullptr;
    int32_t StageLockLevel = 0;
    int32_t MagFragmentCost = 0;
    const eng::AudioClip* BackgroundAudio = nullptr;
    bool Endless = false;
    std::string SkyboxMaterial;          // sky recipe name of a normal run
    std::string DarkModeSkyBoxMaterial;  // sky recipe name of an endless run
    eng::ObjRef BossTemplate;
    eng::ObjRef EndRoomTemplate;
    std::vector<eng::ObjRef> EnemyTemplates;
    std::vector<eng::ObjRef> ObstacleTemplates;
    std::vector<eng::ObjRef> RoomTemplates;
    std::vector<std::string> ZoneEvents;
    std::vector<std::shared_ptr<PotionRecipe>> PossibleRecipes;
    std::vector<const eng::Sprite*> LootIcons;
    std::vector<const eng::Sprite*> SpellShardIcons;
    LootTable BasicLoot;
    LootTable SpecialLoot;
    LootTable BossLoot;
    LootTable CompletionLoot;

    // The content names the templates above are built from (enemy, obstacle and room definitions).
    std::string BossName;
    std::string EndRoomName;
    std::vector<std::string> EnemyNames;
    std::vector<std::string> ObstacleNames;
    std::vector<std::string> RoomNames;

    // The first recipe, in offering order, whose RecipeName is not in knownPotions; null when all are known.
    std::shared_ptr<PotionRecipe> GetRecipe(const std::vector<std::string>& knownPotions) const;
    // The same, against the learned recipes of the player's inventory (read through KnownPotionsSource).
    std::shared_ptr<PotionRecipe> GetRecipe() const;
    // Installed by the inventory: its InventorySave.KnownPotions, or null when there is no inventory.
    static inline std::function<const std::vector<std::string>*()> KnownPotionsSource;
    // The table for a loot type.
    const LootTable& TableFor(LootType type) const;
};
