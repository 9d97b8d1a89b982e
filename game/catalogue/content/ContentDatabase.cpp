/*
 * Fills the content database through a ContentLoader, hands its records to the rest of the game
 * and answers lookups by name. Both load routes clear the old content, let the loader write
 * straight into this object's fields, then judge success by whether problems_ stayed empty.
 * Binding actions and filling a DataManager read the loaded lists, so they come after a load and
 * must be repeated after another one. Lookups return null for an unknown name, and the raw
 * pointers they give lead into storage that the next load empties.
 */
#include "game/catalogue/content/ContentDatabase.h"

#include "engine/Log.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLoader.h"
#include "game/catalogue/content/FindNamed.h"
#include "services/ContentFiles.h"

#ifndef RUNES_CONTENT_DIR
#define RUNES_CONTENT_DIR "content"
#endif

std::string ContentDatabase::DefaultFolder() { return svc::ContentFolder(RUNES_CONTENT_DIR); }

// The database is built and loaded on the first call, and later calls return the same object.
// Problems don't stop the game: they are logged and whatever did load is used.
ContentDatabase& ContentDatabase::Game() {
    static ContentDatabase game;
    static bool loaded = false;
    if (!loaded) {
        // Set before loading, so a load that finds problems is not tried again on the next call.
        loaded = true;
        if (!game.Load(DefaultFolder()))
            for (const ContentProblem& p : game.problems()) eng::LogWarning("content: " + p.Line());
    }
    return game;
}

const std::vector<std::string>& ContentDatabase::FileNames() {
    using namespace contentfiles;
    static const std::vector<std::string> names = {kPictures, kSounds,  kEffects,  kItems,     kPotions, kRecipes,
                                                   kSpells,   kEnemies, kDungeons, kTutorials, kShop,    kSettings};
    return names;
}

// Returns the loaded content to its empty state so nothing from an earlier load mixes with the
// next. A new content field needs a line here too, or its old entries survive a reload. folder_ is
// left alone because both callers set it themselves.
void ContentDatabase::Clear() {
    problems_.clear();
    items.clear();
    itemLists.clear();
    potions.clear();
    recipes.clear();
    mysteryRecipe.clear();
    spells.clear();
    spellLists.clear();
    dungeons.clear();
    enemies.clear();
    obstacles.clear();
    rooms.clear();
    effects.clear();
    tutorials.clear();
    products.clear();
    shopCategories.clear();
    pictures.clear();
    sounds.clear();
    spellActions.clear();
    potionActions.clear();
    spellContent.clear();
    potionContent.clear();
    tower = TowerLayout{};
    // The name maps hold pointers into the two stores below, so they are emptied along with them.
    spritesByName_.clear();
    clipsByName_.clear();
    spriteStore_.clear();
    clipStore_.clear();
    // An empty object, not a null value, matching the field's initial state.
    settings_ = eng::Json::object();
    sceneFiles_.clear();
}

bool ContentDatabase::Load(const std::string& folder) {
    Clear();
    folder_ = folder;
    ContentLoader(*this).Run(folder);
    return problems_.empty();
}

// folder_ ends up empty here, since no folder stands behind the texts.
bool ContentDatabase::LoadTexts(const std::map<std::string, std::string>& files) {
    Clear();
    folder_.clear();
    ContentLoader(*this, &files).Run("");
    return problems_.empty();
}

void ContentDatabase::FillDataManager(DataManager& manager) const {
    manager.AllItems = items;
    manager.AllPotions = potions;
    manager.AllSpells = spells;
}

// Works in two passes: make one record per action definition, then hand the records out by name.
// If two spells name the same action, the factory runs once for it and both hold the same pointer,
// so state kept in an action is shared between them. When two definitions have the same name, the
// later one's record wins.
void ContentDatabase::BindActions(const SpellActionFactory& spellFactory, const PotionActionFactory& potionFactory) {
    std::map<std::string, std::shared_ptr<SpellAction>> spellRecords;
    std::map<std::string, std::shared_ptr<PotionAction>> potionRecords;
    // An empty factory leaves its record map empty, so every lookup below misses and that kind
    // keeps the actions it already had.
    if (spellFactory)
        for (const ActionDefinition& a : spellActions) spellRecords[a.name] = spellFactory(a);
    if (potionFactory)
        for (const ActionDefinition& a : potionActions) potionRecords[a.name] = potionFactory(a);
    for (const auto& entry : spells) {
        const SpellContent* c = SpellContentOf(entry->spell->name);
        // A spell without content gets end(), the same result as an unknown action name, so one
        // test covers both and castAction stays unchanged.
        auto it = c ? spellRecords.find(c->action) : spellRecords.end();
        if (it != spellRecords.end()) entry->spell->castAction = it->second;
    }
    for (const auto& entry : potions) {
        const PotionContent* c = PotionContentOf(entry->potion->name);
        auto it = c ? potionRecords.find(c->action) : potionRecords.end();
        if (it != potionRecords.end()) entry->potion->potionAction = it->second;
    }
}

namespace {

// For maps whose values are pointers, since a missing name returns nullptr. It uses find because
// [] would insert an entry and can't be called on a const map.
template <class Map>
auto FindIn(const Map& map, const std::string& name) -> typename Map::mapped_type {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

const eng::Sprite* ContentDatabase::Picture(const std::string& name) const { return FindIn(spritesByName_, name); }
const eng::AudioClip* ContentDatabase::Sound(const std::string& name) const { return FindIn(clipsByName_, name); }

const PictureRecipe* ContentDatabase::PictureRecipeNamed(const std::string& name) const {
    // The lambda spells out its reference return type; without it, each call would return a copy
    // of the name.
    return FindNamed(pictures, name, [](const PictureRecipe& p) -> const std::string& { return p.name; });
}

const SoundRecipe* ContentDatabase::SoundRecipeNamed(const std::string& name) const {
    return FindNamed(sounds, name, [](const SoundRecipe& s) -> const std::string& { return s.name; });
}

std::shared_ptr<ItemDataScriptable> ContentDatabase::Item(const std::string& name) const {
    return FindNamed(items, name, [](const ItemDataScriptable& e) -> const std::string& { return e.Item->ItemName; });
}

std::shared_ptr<PotionDataScriptable> ContentDatabase::PotionEntry(const std::string& name) const {
    return FindNamed(potions, name, [](const PotionDataScriptable& e) -> const std::string& { return e.potion->name; });
}

std::shared_ptr<SpellData> ContentDatabase::SpellEntry(const std::string& name) const {
    return FindNamed(spells, name, [](const SpellData& e) -> const std::string& { return e.spell->name; });
}

std::shared_ptr<PotionRecipe> ContentDatabase::Recipe(const std::string& name) const {
    return FindNamed(recipes, name, [](const PotionRecipe& r) -> const std::string& { return r.RecipeName; });
}

std::shared_ptr<DungeonSet> ContentDatabase::Dungeon(const std::string& dungeonId) const {
    return FindNamed(dungeons, dungeonId, [](const DungeonSet& d) -> const std::string& { return d.DungeonID; });
}

// Enemies are searched before obstacles, so an enemy hides an obstacle of the same name. The
// result points into one of those vectors and goes stale if that vector grows.
const EnemyDefinition* ContentDatabase::Enemy(const std::string& name) const {
    auto nameOf = [](const EnemyDefinition& e) -> const std::string& { return e.name; };
    const EnemyDefinition* enemy = FindNamed(enemies, name, nameOf);
    return enemy ? enemy : FindNamed(obstacles, name, nameOf);
}

const RoomDefinition* ContentDatabase::Room(const std::string& name) const {
    return FindNamed(rooms, name, [](const RoomDefinition& r) -> const std::string& { return r.name; });
}

const EffectDefinition* ContentDatabase::Effect(const std::string& name) const {
    return FindNamed(effects, name, [](const EffectDefinition& e) -> const std::string& { return e.name; });
}

const TutorialDefinition* ContentDatabase::Tutorial(const std::string& name) const {
    return FindNamed(tutorials, name, [](const TutorialDefinition& t) -> const std::string& { return t.name; });
}

const ProductDefinition* ContentDatabase::Product(const std::string& productId) const {
    return FindNamed(products, productId, [](const ProductDefinition& p) -> const std::string& { return p.ProductID; });
}

const SpellContent* ContentDatabase::SpellContentOf(const std::string& spellName) const {
    auto it = spellContent.find(spellName);
    return it == spellContent.end() ? nullptr : &it->second;
}

const PotionContent* ContentDatabase::PotionContentOf(const std::string& potionName) const {
    auto it = potionContent.find(potionName);
    return it == potionContent.end() ? nullptr : &it->second;
}

const ActionDefinition* ContentDatabase::SpellActionDefinition(const std::string& name) const {
    return FindNamed(spellActions, name, [](const ActionDefinition& a) -> const std::string& { return a.name; });
}

const ActionDefinition* ContentDatabase::PotionActionDefinition(const std::string& name) const {
    return FindNamed(potionActions, name, [](const ActionDefinition& a) -> const std::string& { return a.name; });
}

// The section's value can be any JSON type, so callers check its shape before reading keys, as
// SettingNames does.
const eng::Json* ContentDatabase::Settings(const std::string& section) const {
    auto it = settings_.find(section);
    return it == settings_.end() ? nullptr : &*it;
}

// Tells three cases apart: a missing section or key returns the default-built setting, a value
// that isn't an array (null included) is NotAList, and an array is List, even when empty.
NameListSetting ContentDatabase::SettingNames(const std::string& section, const std::string& key) const {
    NameListSetting setting;
    const eng::Json* values = Settings(section);
    // The key has to be known to exist before the [] below, which can't add a missing one to a
    // const value.
    if (!values || !values->is_object() || !values->contains(key)) return setting;
    const eng::Json& list = (*values)[key];
    if (!list.is_array()) {
        setting.shape = NameListSetting::Shape::NotAList;
        return setting;
    }
    setting.shape = NameListSetting::Shape::List;
    // Entries that aren't strings are kept as their JSON text and flagged false, so positions and
    // count match the file: ["Fire", 3] gives "Fire" with true, then the text of 3 with false.
    for (const eng::Json& n : list)
        setting.entries.push_back(n.is_string() ? SettingName{n.get<std::string>(), true}
                                                : SettingName{eng::JsonDump(n), false});
    return setting;
}

const eng::Json* ContentDatabase::SceneFile(const std::string& fileName) const {
    auto it = sceneFiles_.find(fileName);
    return it == sceneFiles_.end() ? nullptr : &it->second;
}
