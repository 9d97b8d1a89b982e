// The game's authored content read from a content folder into the asset records: items, potions, recipes,
// spells with their runes, dungeon sets with loot tables, enemy/obstacle/room/effect definitions, tutorials,
// shop products, scene settings, picture and sound recipes. A bad entry is a problem naming the file, the entry
// and the rule; loading goes on past it with a safe default, so one pass reports every problem.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/PotionRecipe.h"
#include "game/catalogue/SpellData.h"
#include "game/catalogue/TowerLayout.h"
#include "game/catalogue/content/ContentDefinitions.h"
#include "game/catalogue/content/NameListSetting.h"

class DataManager;
class SpellAction;
class PotionAction;

struct ContentProblem {
    std::string file;
    std::string entry;
    std::string rule;
    std::string Line() const { return file + ": " + (entry.empty() ? "" : entry + ": ") + rule; }
};

// A shared action record named by spells or potions; `kind` is the action class ("SADirectDamage", "PAMystery").
struct ActionDefinition {
    std::string name;
    std::string kind;
    std::vector<std::string> PossibleEffects;  // PAMystery: the catalogue potions it may drink
    bool instant = false;                      // spell actions: cast without waiting for the combo delay
};

// What the content keeps about a spell beyond its record: the glyph its rune is drawn after, the glyph's clean
// path (unit square, y up), the rune rows as written (top row first) and the action's name.
struct SpellContent {
    std::string glyph;
    std::vector<eng::Vec2> path;
    std::vector<std::string> rune;
    std::string action;
    std::string visualEffect;  // effect names the templates are built from
    std::string DOTVisualEffect;
};

// The same for a potion: its action's name and the effect shown on the drinker.
struct PotionContent {
    std::string action;
    std::string visualEffect;
};

struct TutorialDefinition {
    std::string name;
    std::vector<std::string> TutorialStage;  // "DIALOGUE", "RENAME" or a step that shows nothing new
    std::vector<std::string> Dialogue;
    std::string AfterAction = "None";  // None, Brewing, Spell, Journey
};

// A shop product's action: "PurchaseItemBundle", "PurchasePotionBundle", "PurchaseAlterna", "PurchaseCrystals" or
// "PurchaseMapFragments".
struct ProductActionDefinition {
    std::string kind;
    int32_t ItemCountInBundle = 3;
    std::vector<std::string> PossibleItems;  // item names, or potion names for a potion bundle
    int32_t AlternaToAdd = 0;
    int32_t CrystalsToAdd = 0;
    int32_t MapFragmentsToAdd = 0;
};

struct ProductDefinition {
    std::string ProductID;
    std::string StorePicture;
    std::string SecondaryStorePicture;
    std::string StoreTitle;
    float CrystalBuyPrice = 0;
    std::string ProductCount;
    ProductActionDefinition ProductAction;
};

struct SectionDefinition {
    std::string SectionName;
    std::string SectionBackground;
    std::vector<std::string> ProductIDS;
};

// One crystal category of the shop: "Ingredients", "Spellshards", "Familiars" or "Potion".
struct ShopCategoryDefinition {
    std::string key;
    std::vector<SectionDefinition> Sections;
};

class ContentDatabase {
public:
    ContentDatabase() = default;
    ContentDatabase(const ContentDatabase&) = delete;  // records point into this database's picture store
    ContentDatabase& operator=(const ContentDatabase&) = delete;

    // The game's content, loaded from DefaultFolder() on first use; its problems are logged once.
    static ContentDatabase& Game();
    // The folder the game was built with, or the environment's RUNES_CONTENT_DIR.
    static std::string DefaultFolder();

    // Reads every content file of `folder`; true when no problem was found. Replaces what was loaded before.
    bool Load(const std::string& folder);
    // The same from file texts held in memory, by file name; a file the map lacks counts as missing.
    bool LoadTexts(const std::map<std::string, std::string>& files);
    const std::vector<ContentProblem>& problems() const { return problems_; }
    const std::string& folder() const { return folder_; }

    // The catalogue lists of DataManager, from this content.
    void FillDataManager(DataManager& manager) const;

    // Spell and potion actions: the combat layer makes one shared record per action definition; every spell or
    // potion naming that action gets the same record.
    using SpellActionFactory = std::function<std::shared_ptr<SpellAction>(const ActionDefinition&)>;
    using PotionActionFactory = std::function<std::shared_ptr<PotionAction>(const ActionDefinition&)>;
    void BindActions(const SpellActionFactory& spellFactory, const PotionActionFactory& potionFactory);

    // --- lookups by content name (null when absent)
    const eng::Sprite* Picture(const std::string& name) const;
    const eng::AudioClip* Sound(const std::string& name) const;
    const PictureRecipe* PictureRecipeNamed(const std::string& name) const;
    const SoundRecipe* SoundRecipeNamed(const std::string& name) const;
    std::shared_ptr<ItemDataScriptable> Item(const std::string& name) const;
    std::shared_ptr<PotionDataScriptable> PotionEntry(const std::string& name) const;
    std::shared_ptr<SpellData> SpellEntry(const std::string& name) const;
    std::shared_ptr<PotionRecipe> Recipe(const std::string& name) const;
    std::shared_ptr<DungeonSet> Dungeon(const std::string& dungeonId) const;
    const EnemyDefinition* Enemy(const std::string& name) const;  // enemies, bosses and obstacles
    const RoomDefinition* Room(const std::string& name) const;
    const EffectDefinition* Effect(const std::string& name) const;
    const TutorialDefinition* Tutorial(const std::string& name) const;
    const ProductDefinition* Product(const std::string& productId) const;
    const SpellContent* SpellContentOf(const std::string& spellName) const;
    const PotionContent* PotionContentOf(const std::string& potionName) const;
    const ActionDefinition* SpellActionDefinition(const std::string& name) const;
    const ActionDefinition* PotionActionDefinition(const std::string& name) const;
    // A section of settings.json ("player", "camera", "pools", "hud", ...), or null.
    const eng::Json* Settings(const std::string& section) const;
    const eng::Json& AllSettings() const { return settings_; }
    // A list of names in a settings section, e.g. SettingNames("player", "InitialSpells").Names().
    NameListSetting SettingNames(const std::string& section, const std::string& key) const;
    // Another scene's settings file read as it is (for example "scene_dungeon.json"), or null when absent.
    const eng::Json* SceneFile(const std::string& fileName) const;

    // --- everything, in content order
    std::vector<std::shared_ptr<ItemDataScriptable>> items;
    std::vector<ItemListScriptable> itemLists;
    std::vector<std::shared_ptr<PotionDataScriptable>> potions;
    std::vector<std::shared_ptr<PotionRecipe>> recipes;
    std::string mysteryRecipe;  // the recipe brewing makes when the ingredients match no other
    std::vector<std::shared_ptr<SpellData>> spells;
    std::vector<SpellList> spellLists;
    std::vector<std::shared_ptr<DungeonSet>> dungeons;  // in unlock order
    std::vector<EnemyDefinition> enemies;
    std::vector<EnemyDefinition> obstacles;
    std::vector<RoomDefinition> rooms;
    std::vector<EffectDefinition> effects;
    std::vector<TutorialDefinition> tutorials;
    std::vector<ProductDefinition> products;
    std::vector<ShopCategoryDefinition> shopCategories;
    std::vector<PictureRecipe> pictures;
    std::vector<SoundRecipe> sounds;
    std::vector<ActionDefinition> spellActions;
    std::vector<ActionDefinition> potionActions;
    std::map<std::string, SpellContent> spellContent;    // by spell name
    std::map<std::string, PotionContent> potionContent;  // by potion name
    TowerLayout tower;                                   // scene_tower.json, checked

    // Files read, in order (for the checker's messages and summary).
    static const std::vector<std::string>& FileNames();

private:
    friend class ContentLoader;
    void Clear();

    std::string folder_;
    std::vector<ContentProblem> problems_;
    std::deque<eng::Sprite> spriteStore_;  // deque: records hold pointers into it
    std::deque<eng::AudioClip> clipStore_;
    std::map<std::string, const eng::Sprite*> spritesByName_;
    std::map<std::string, const eng::AudioClip*> clipsByName_;
    eng::Json settings_ = eng::Json::object();
    std::map<std::string, eng::Json> sceneFiles_;
};
