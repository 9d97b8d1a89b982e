/*
 * Finds mistakes in a loaded content database that show only when entries are compared with each
 * other or with a rule, and reports each as a file, an entry and the rule it broke.
 * ContentCheck::Run loads a folder, takes the loader's own problems first, appends those found by
 * the Rules class, and keeps the reversed-rune findings apart as notes. The passes of Rules read
 * one shared database and append to one shared list; none reads another's findings, so their order
 * decides only the order of the report. They run even when loading reported problems, so a lookup
 * by name may come back empty and has to be tested before use.
 */
#include "game/catalogue/content/ContentCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/NumberFormat.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/catalogue/content/SettingBounds.h"
#include "game/catalogue/runes/GlyphWords.h"
#include "game/catalogue/runes/RuneReversal.h"
#include "services/ContentFiles.h"

namespace {

using namespace contentfiles;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Meant for one use: the database is held by reference and must outlive the object, and Run moves
// the collected problems out of it.
class Rules {
public:
    explicit Rules(const ContentDatabase& db) : db_(db) {}

    std::vector<ContentProblem> Run() {
        UniqueNames();
        Dungeons();
        StageLevels();
        Spells();
        Runes();
        Shards();
        Recipes();
        SettingsReferences();
        TutorialRunes();
        SettingNumbers();
        Pools();
        MysteryCycles();
        return std::move(problems_);
    }

private:
    void Problem(const std::string& file, const std::string& entry, const std::string& rule) {
        problems_.push_back({file, entry, rule});
    }

    // The names are read through `nameOf`, so lists of plain values and lists of pointers share
    // this code. Each repeat after the first is reported: three entries with one name give two
    // problems. Names are compared exactly, letter case included.
    template <class List, class NameOf>
    void Unique(const char* file, const char* kind, const List& list, NameOf nameOf) {
        std::set<std::string> seen;
        for (const auto& entry : list) {
            std::string name = nameOf(entry);
            if (!seen.insert(name).second) Problem(file, Quoted(name), std::string(kind) + " name is not unique");
        }
    }

    // Every call starts with an empty set of seen names, so a name has to be unique only within
    // its own kind: an item and an item list may share one.
    void UniqueNames() {
        Unique("pictures.json", "picture", db_.pictures, [](const PictureRecipe& p) { return p.name; });
        Unique("sounds.json", "sound", db_.sounds, [](const SoundRecipe& s) { return s.name; });
        Unique("effects.json", "effect", db_.effects, [](const EffectDefinition& e) { return e.name; });
        Unique(kItems, "item", db_.items, [](const auto& e) { return e->Item->ItemName; });
        Unique(kItems, "item list", db_.itemLists, [](const ItemListScriptable& l) { return l.name; });
        Unique(kPotions, "potion", db_.potions, [](const auto& e) { return e->potion->name; });
        Unique(kPotions, "potion action", db_.potionActions, [](const ActionDefinition& a) { return a.name; });
        Unique(kRecipes, "recipe", db_.recipes, [](const auto& r) { return r->RecipeName; });
        Unique(kSpells, "spell", db_.spells, [](const auto& e) { return e->spell->name; });
        Unique(kSpells, "spell action", db_.spellActions, [](const ActionDefinition& a) { return a.name; });
        Unique(kSpells, "spell list", db_.spellLists, [](const SpellList& l) { return l.name; });
        // Enemies and obstacles are found by one lookup, so they share their names.
        std::vector<std::string> entities;
        for (const EnemyDefinition& e : db_.enemies) entities.push_back(e.name);
        for (const EnemyDefinition& e : db_.obstacles) entities.push_back(e.name);
        Unique(kEnemies, "enemy or obstacle", entities, [](const std::string& n) { return n; });
        Unique(kEnemies, "room", db_.rooms, [](const RoomDefinition& r) { return r.name; });
        Unique(kDungeons, "dungeon", db_.dungeons, [](const auto& d) { return d->DungeonID; });
        Unique("tutorials.json", "tutorial", db_.tutorials, [](const TutorialDefinition& t) { return t.name; });
        Unique("shop.json", "product", db_.products, [](const ProductDefinition& p) { return p.ProductID; });
        Unique("shop.json", "category", db_.shopCategories, [](const ShopCategoryDefinition& c) { return c.key; });
    }

    // A loot row without an item, or whose entry holds no item, counts as something other than a
    // boss shard. LootTableRules relies on that when it looks for an alternative.
    static bool IsBossShard(const Loot& loot) {
        return loot.itemData && loot.itemData->Item && loot.itemData->Item->ItemType == ItemType::BossShard;
    }

    // Weights of 60 and 39 sum to 99 and pass; 60 and 30 sum to 90 and are reported. A sum above
    // 100 is not reported here. The boss shard rule is tried only on tables that hold such a
    // shard.
    void LootTableRules(const std::string& entry, const LootTable& table) {
        int sum = table.TotalChance();
        if (sum < 99)
            Problem(kDungeons, entry,
                    "loot weights sum to " + std::to_string(sum) + ", below 99: some rolls find nothing");
        bool hasBossShard = std::any_of(table.loot.begin(), table.loot.end(), IsBossShard);
        if (!hasBossShard) return;
        // A second boss shard in one event is drawn again, so some roll must give something else.
        bool other = false;
        // Asks the table itself what each roll from 0 to 99 gives instead of reading its rows, so
        // a row that no roll selects does not count as an alternative. A roll that finds nothing
        // does not count either.
        for (int roll = 0; roll < 100 && !other; ++roll) {
            const Loot* l = table.LootForRoll(roll);
            other = l && !IsBossShard(*l);
        }
        if (!other) Problem(kDungeons, entry, "a table that can draw a boss shard twice must also give other things");
    }

    // Searches the enemies alone. The database's shared lookup could not tell an obstacle written
    // under "Enemies" from a real enemy; IsObstacle does the same for the other list.
    bool IsEnemy(const std::string& name) const {
        return std::any_of(db_.enemies.begin(), db_.enemies.end(),
                           [&](const EnemyDefinition& e) { return e.name == name; });
    }
    bool IsObstacle(const std::string& name) const {
        return std::any_of(db_.obstacles.begin(), db_.obstacles.end(),
                           [&](const EnemyDefinition& e) { return e.name == name; });
    }

    // Checks each dungeon in two steps: first that the lists its room sequence draws on are
    // filled, then that the names in them exist. A dungeon with several mistakes gets a problem
    // for each, as nothing here stops early.
    void Dungeons() {
        for (const auto& dp : db_.dungeons) {
            const DungeonSet& d = *dp;
            std::string entry = Quoted(d.DungeonID);
            LootTableRules(entry + " BasicLoot", d.BasicLoot);
            LootTableRules(entry + " SpecialLoot", d.SpecialLoot);
            LootTableRules(entry + " BossLoot", d.BossLoot);
            LootTableRules(entry + " CompletionLoot", d.CompletionLoot);

            const std::vector<std::string>& ev = d.ZoneEvents;
            if (ev.empty()) {
                Problem(kDungeons, entry, "\"ZoneEvents\" must not be empty");
            } else if (ev.front() == "Completion") {
                Problem(kDungeons, entry,
                        "\"ZoneEvents\" must not begin with \"Completion\" (an endless run would never find its first "
                        "room)");
            }
            // Looks for an exact event word. "Random" asks for both enemies and obstacles, and so
            // does "Boss". A sequence of "Random" and "Completion" therefore needs rooms, enemies,
            // obstacles and an end room, but no boss name. With an empty sequence each use is
            // false, so only the empty sequence itself is reported.
            auto uses = [&](const char* word) { return std::find(ev.begin(), ev.end(), word) != ev.end(); };
            bool boss = uses("Boss");
            if (!ev.empty() && d.RoomNames.empty())
                Problem(kDungeons, entry, "\"Rooms\" must not be empty: every room needs surroundings");
            if ((uses("Battle") || uses("Random") || boss) && d.EnemyNames.empty())
                Problem(kDungeons, entry, "\"Enemies\" must not be empty: the room sequence asks for battles");
            if ((uses("Obstacle") || uses("Random") || boss) && d.ObstacleNames.empty())
                Problem(kDungeons, entry, "\"Obstacles\" must not be empty: the room sequence asks for obstacles");
            if (boss && d.BossName.empty())
                Problem(kDungeons, entry, "\"Boss\" must name the boss: the room sequence has a boss altar");
            if (uses("Completion") && d.EndRoomName.empty())
                Problem(kDungeons, entry, "\"EndRoom\" must name a room: the room sequence has a completion");

            for (const std::string& n : d.EnemyNames)
                if (!IsEnemy(n)) Problem(kDungeons, entry, "\"Enemies\": unknown enemy " + Quoted(n));
            for (const std::string& n : d.ObstacleNames)
                if (!IsObstacle(n)) Problem(kDungeons, entry, "\"Obstacles\": unknown obstacle " + Quoted(n));
            for (const std::string& n : d.RoomNames)
                if (!db_.Room(n)) Problem(kDungeons, entry, "\"Rooms\": unknown room " + Quoted(n));
            // The end room and the boss are checked whenever they are given, even if the sequence
            // never uses them. Empty names are passed over here because the tests above report
            // them where they are needed.
            if (!d.EndRoomName.empty() && !db_.Room(d.EndRoomName))
                Problem(kDungeons, entry, "\"EndRoom\": unknown room " + Quoted(d.EndRoomName));
            if (!d.BossName.empty()) {
                // The order matters: the lookup's result is dereferenced in the second test, which
                // is reached only once IsEnemy has found the name.
                if (!IsEnemy(d.BossName))
                    Problem(kDungeons, entry, "\"Boss\": unknown enemy " + Quoted(d.BossName));
                else if (db_.Enemy(d.BossName)->lootType != LootType::Boss)
                    Problem(kDungeons, entry, "\"Boss\": " + Quoted(d.BossName) + " must drop Boss loot");
            }
            if (boss) {
                // Ties the shard to the dungeon by its "Usage", and is asked only of dungeons with
                // a boss. Shards() checks the other direction, that a boss shard's "Usage" names a
                // dungeon that exists.
                bool shard = std::any_of(db_.items.begin(), db_.items.end(), [&](const auto& e) {
                    return e->Item->ItemType == ItemType::BossShard && e->Item->Usage == d.DungeonID;
                });
                if (!shard) Problem(kDungeons, entry, "no boss shard has this dungeon as its \"Usage\"");
            }
        }
    }

    // Sorted levels without gaps or repeats equal their own indexes. Levels 0, 1, 3 differ at
    // index 2 (a gap), and 0, 1, 1 differ there too (a repeat). The first difference is reported
    // for the whole file and ends the pass, since one gap would shift the levels after it as well.
    // Without dungeons there is nothing to report.
    void StageLevels() {
        std::vector<int> levels;
        for (const auto& d : db_.dungeons) levels.push_back(d->StageLockLevel);
        std::sort(levels.begin(), levels.end());
        for (size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] != static_cast<int>(i)) {
                Problem(
                    kDungeons, "(file)",
                    "\"StageLockLevel\"s must be 0.." + std::to_string(levels.size() - 1) + " without gaps or repeats");
                return;
            }
        }
    }

    // The player's pool, when the settings give it: a spell costing more can never be cast.
    std::optional<double> PlayerMaxMagic() const {
        // A missing or non-numeric setting gives nullopt, which makes Spells() skip its
        // comparison. Returning 0 instead would report each spell that costs anything as
        // impossible to cast.
        const eng::Json* player = db_.Settings("player");
        if (!player || !player->is_object()) return std::nullopt;
        auto it = player->find("maxMagic");
        if (it == player->end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    }

    // Each rule is tested on its own, so one spell can collect several problems in a single run.
    void Spells() {
        const std::vector<std::string>& glyphs = ContentCheck::Glyphs();
        const std::optional<double> maxMagic = PlayerMaxMagic();
        for (const auto& entry : db_.spells) {
            const Spell& s = *entry->spell;
            std::string name = Quoted(s.name);
            if (!IsPlayerElement(s.damageType))
                Problem(kSpells, name, "a player spell's element must be one of Arcane, Fire, Water, Earth, Wind");
            if (!s.traceRune) Problem(kSpells, name, "a player spell needs a rune");
            // Null when the database has no content record for this spell. That is reported once
            // as a missing action, and the glyph and path tests below are then skipped, which is
            // why each of them tests `c` again.
            const SpellContent* c = db_.SpellContentOf(s.name);
            if (!c || c->action.empty() || !db_.SpellActionDefinition(c->action))
                Problem(kSpells, name, "a player spell needs an action");
            if (c && std::find(glyphs.begin(), glyphs.end(), c->glyph) == glyphs.end())
                Problem(kSpells, name, "\"glyph\" must be one of the sixteen one-stroke glyphs");
            if (c && c->path.size() < 2)
                Problem(kSpells, name, "\"path\" must hold the glyph's stroke (2 points or more)");
            if (s.cost < 0) Problem(kSpells, name, "\"cost\" must not be negative");
            // A cost equal to the pool is allowed: with a "maxMagic" of 100, a spell costing 100
            // passes and one costing 101 is reported.
            if (maxMagic && s.cost > *maxMagic)
                Problem(kSpells, name,
                        "\"cost\" " + eng::FormatGeneral(s.cost) + " is above the player's \"maxMagic\" " +
                            eng::FormatGeneral(static_cast<float>(*maxMagic)) + ": it can never be cast");
            // Null when the content or its action is unknown, which has been reported above. For
            // "SADoT" both times must be above 0, so a value left at zero is refused like a
            // negative one.
            const ActionDefinition* a = c ? db_.SpellActionDefinition(c->action) : nullptr;
            if (a && a->kind == "SADoT" && (s.intervalTime <= 0 || s.duration <= 0))
                Problem(kSpells, name, "damage over time needs an \"intervalTime\" and a \"duration\" above 0");
        }
        // A shield waiting out the combo delay would guard after the blow it was drawn against.
        for (const ActionDefinition& a : db_.spellActions)
            if (a.kind == "SAShield" && !a.instant)
                Problem(kSpells, Quoted(a.name), "a shield action must be cast at once: give it \"instant\": true");
    }

    // A perfect trace of one rune must not be taken for another: its score against every other rune stays at or
    // below that rune's threshold (the recogniser needs strictly more).
    void Runes() {
        // Compares each ordered pair, so two spells are tried both ways round. RuneScore gives the
        // same number in either direction, but the threshold is that of the second spell: a score
        // of 0.75 passes against a threshold of 0.8 and is reported against 0.7.
        for (const auto& a : db_.spells) {
            if (!a->spell->traceRune) continue;
            for (const auto& b : db_.spells) {
                // Skips an entry against itself by comparing the entries' pointers, not their
                // names. Without this each rune would score 1 against itself. Spells without a
                // rune are left to Spells(), which reports them.
                if (a == b || !b->spell->traceRune) continue;
                float score = ContentCheck::RuneScore(*a->spell->traceRune, *b->spell->traceRune);
                if (score > b->spell->traceMatchThreshold)
                    Problem(kSpells, Quoted(a->spell->name),
                            "a perfect trace of its rune scores " + eng::FormatGeneral(score) + " against " +
                                Quoted(b->spell->name) + ", above that spell's threshold");
            }
        }
    }

    // Checks the link between shards and what they unlock from both ends: a shard must name
    // something that exists, and each spell must have a shard. Spells listed in "InitialSpells"
    // are not exempt from the second rule.
    void Shards() {
        for (const auto& e : db_.items) {
            const InventoryItem& item = *e->Item;
            if (item.ItemType == ItemType::SpellShard && !db_.SpellEntry(item.Usage))
                Problem(kItems, Quoted(item.ItemName), "a spell shard's \"Usage\" must name a spell");
            if (item.ItemType == ItemType::BossShard && !db_.Dungeon(item.Usage))
                Problem(kItems, Quoted(item.ItemName), "a boss shard's \"Usage\" must name a dungeon");
        }
        for (const auto& s : db_.spells) {
            bool shard = std::any_of(db_.items.begin(), db_.items.end(), [&](const auto& e) {
                return e->Item->ItemType == ItemType::SpellShard && e->Item->Usage == s->spell->name;
            });
            if (!shard) Problem(kSpells, Quoted(s->spell->name), "no spell shard unlocks this spell");
        }
    }

    void Recipes() {
        for (const auto& r : db_.recipes) {
            std::string entry = Quoted(r->RecipeName);
            // Without a resulting potion there is no name to compare, so the recipe is skipped,
            // including the ingredient rule below.
            if (!r->ResultingPotion) continue;
            // Loot records a taught recipe by its potion's name and readers compare with the recipe's name:
            // the two must agree or a recipe found as loot is never known.
            if (r->ResultingPotion->potion->name != r->RecipeName)
                Problem(kRecipes, entry, "\"RecipeName\" must equal its resulting potion's name");
            // The recipe that the database names as its mystery recipe may have fewer than two
            // ingredients; it is recognised by name alone.
            if (r->RecipeName != db_.mysteryRecipe && r->IngredientsNeeded.size() < 2)
                Problem(kRecipes, entry, "a recipe needs at least two ingredients");
        }
    }

    // Checks one list of names in the settings; `exists` is the member function that looks a name
    // up, so spells, potions, items and tutorials can share this code. A missing list and a value
    // that is no list give one problem and end the check, while in a proper list each bad entry is
    // reported. An empty list passes.
    void NamesIn(const char* section, const char* key, const char* kind,
                 bool (Rules::*exists)(const std::string&) const) {
        const NameListSetting list = db_.SettingNames(section, key);
        if (list.shape == NameListSetting::Shape::Absent) {
            Problem(kSettings, section, Quoted(key) + " is required");
            return;
        }
        if (list.shape == NameListSetting::Shape::NotAList) {
            Problem(kSettings, section, Quoted(key) + " must be an array of names");
            return;
        }
        for (const SettingName& n : list.entries)
            if (!n.isName || !(this->*exists)(n.text))
                Problem(kSettings, section,
                        Quoted(key) + ": unknown " + kind + " " + (n.isName ? Quoted(n.text) : n.text));
    }
    // This and the lookups below share one signature, which NamesIn needs in order to call them
    // through a member pointer.
    bool SpellExists(const std::string& n) const { return db_.SpellEntry(n) != nullptr; }
    bool PotionExists(const std::string& n) const { return db_.PotionEntry(n) != nullptr; }
    bool ItemExists(const std::string& n) const { return db_.Item(n) != nullptr; }
    bool TutorialExists(const std::string& n) const { return db_.Tutorial(n) != nullptr; }

    void SettingsReferences() {
        NamesIn("player", "InitialSpells", "spell", &Rules::SpellExists);
        // Despite its key, this list is checked against the potions and not the items.
        NamesIn("player", "InitialItems", "potion", &Rules::PotionExists);
        NamesIn("brewing", "TutorialItems", "item", &Rules::ItemExists);
        const eng::Json* tutorials = db_.Settings("tutorials");
        if (!tutorials || !tutorials->is_object()) {
            Problem(kSettings, "tutorials", "must map each station to its tutorial");
        } else {
            // Each of these stations is required. A missing key, a value that is not a string and
            // an unknown tutorial all give the same problem. The type is tested before the text is
            // read, because reading a string from another JSON type throws.
            for (const char* station :
                 {"StartingTutorial", "Brewing", "SpellCrafting", "SpellBook", "Map", "Shop", "Battle"}) {
                auto it = tutorials->find(station);
                if (it == tutorials->end() || !it->is_string() || !db_.Tutorial(it->get<std::string>()))
                    Problem(kSettings, "tutorials", Quoted(station) + " must name a tutorial");
            }
            // Looks at the steps only when the tutorial can be found; otherwise the loop above has
            // already reported "StartingTutorial", and a second problem would add nothing.
            auto start = tutorials->find("StartingTutorial");
            if (start != tutorials->end() && start->is_string())
                if (const TutorialDefinition* t = db_.Tutorial(start->get<std::string>()))
                    if (std::find(t->TutorialStage.begin(), t->TutorialStage.end(), "RENAME") == t->TutorialStage.end())
                        Problem(kSettings, "tutorials",
                                "the new game's tutorial must ask for a name (a \"RENAME\" step)");
        }
        // The count may be left out, but if given it must match. It has to be written as an
        // integer: with five dungeons 5 passes, while 5.0 is a floating-point number in JSON and
        // is refused.
        if (const eng::Json* player = db_.Settings("player"); player && player->contains("DungeonSetCount")) {
            const eng::Json& count = (*player)["DungeonSetCount"];
            if (!count.is_number_integer() || count.get<int64_t>() != static_cast<int64_t>(db_.dungeons.size()))
                Problem(kSettings, "player", "\"DungeonSetCount\" must equal the number of dungeons");
        }
    }

    // A line that calls a spell's rune a shape ("Splash is a V", "Shield is drawn as a star") must name the shape
    // of the spell's own glyph; %rune:SPELL% writes it from the spell.
    void TutorialRunes() {
        // Tries each dialogue line against each spell. A line using the placeholder passes by
        // itself: in "Splash is %rune:Splash%" no "a" or "an" follows "is", so no shape word is
        // found.
        for (const TutorialDefinition& t : db_.tutorials)
            for (size_t i = 0; i < t.Dialogue.size(); ++i)
                for (const auto& entry : db_.spells) {
                    const SpellContent* c = db_.SpellContentOf(entry->spell->name);
                    if (!c) continue;
                    for (const std::string& word : ShapeWordsSaidOf(t.Dialogue[i], entry->spell->name)) {
                        const std::vector<std::string> glyphs = GlyphWords::GlyphsNamedBy(word);
                        // A word that names no glyph is ordinary speech and is ignored, such as
                        // "strong" in "Splash is a strong spell" if no glyph goes by it. A word
                        // may name several glyphs; it is enough that the spell's own is among
                        // them.
                        if (glyphs.empty() || std::find(glyphs.begin(), glyphs.end(), c->glyph) != glyphs.end())
                            continue;
                        Problem(kTutorials, Quoted(t.name),
                                "Dialogue[" + std::to_string(i) + "] calls " + entry->spell->name + "'s rune " +
                                    Quoted(word) + ", but it is " + GlyphWords::Describe(c->glyph) +
                                    "; write %rune:" + entry->spell->name + "%");
                    }
                }
    }

    // The word after "SPELL is a", "SPELL is drawn as an", "SPELL's rune is a" ..., for each mention of SPELL.
    static std::vector<std::string> ShapeWordsSaidOf(const std::string& line, const std::string& spell) {
        std::vector<std::string> words;
        // Continues one character after the last match, so later mentions in the same line are
        // read too.
        for (size_t at = line.find(spell); at != std::string::npos; at = line.find(spell, at + 1)) {
            std::string_view rest(line);
            rest.remove_prefix(at + spell.size());
            // Takes `part` off the front of the remaining text if it stands there, and otherwise
            // leaves the text as it was. `rest` is only a view into `line`, so nothing is copied
            // until a word is kept.
            auto eat = [&rest](std::string_view part) {
                if (rest.substr(0, part.size()) != part) return false;
                rest.remove_prefix(part.size());
                return true;
            };
            // Optional parts ignore the result of `eat`; required parts go on to the next mention
            // when it fails. "Shield's rune is drawn as a star." loses "'s rune", " is ", "drawn
            // as " and "a " in turn and leaves "star.", from which the word "star" is cut at the
            // full stop.
            eat("'s rune");
            if (!eat(" is ")) continue;
            eat("drawn as ");
            if (!eat("a ") && !eat("an ")) continue;
            const size_t end = rest.find_first_of(" .,;:!?)");
            words.emplace_back(rest.substr(0, end == std::string_view::npos ? rest.size() : end));
        }
        return words;
    }

    // Every number of the settings files against its range; the scene builders hold each inside with the same words.
    void SettingNumbers() {
        // A bound whose value is absent from its file is skipped: this pass judges the numbers
        // that are given and does not demand any.
        for (const SettingBound& b : settingbounds::All()) {
            const eng::Json* value = SettingValue(b);
            if (!value) continue;
            if (!InRange(*value, b)) Problem(b.file, b.entry, RangeRule(b));
        }
    }
    // Finds the value a bound speaks of, or null if any step on the way is missing. The entry is a
    // path of words split at spaces: an entry "camera rail" with the key "height" would read
    // "height" inside "rail" inside "camera". An empty entry reads the key from the top of the
    // file. The result points into the database and must not outlive it.
    const eng::Json* SettingValue(const SettingBound& b) const {
        const eng::Json* at = b.file == std::string(kSettings) ? &db_.AllSettings() : db_.SceneFile(b.file);
        std::istringstream path(b.entry);
        for (std::string word; at && path >> word;) {
            // Each step must be an object before it is searched. On a miss `at` becomes null,
            // which ends the loop and makes the function return null below.
            auto it = at->is_object() ? at->find(word) : at->end();
            at = at->is_object() && it != at->end() ? &*it : nullptr;
        }
        if (!at || !at->is_object()) return nullptr;
        auto it = at->find(b.key);
        return it == at->end() ? nullptr : &*it;
    }
    // Both ends of the range are allowed. A whole number is recognised by its value, so 4 and 4.0
    // pass and 4.5 does not, unlike in IsWholeIn. A vector must be an array of exactly three
    // numbers, each inside the range.
    static bool InRange(const eng::Json& value, const SettingBound& b) {
        auto one = [&](const eng::Json& n) {
            if (!n.is_number()) return false;
            const double d = n.get<double>();
            return d >= b.least && d <= b.most && (!b.whole || d == std::trunc(d));
        };
        if (!b.vector) return one(value);
        return value.is_array() && value.size() == 3 && std::all_of(value.begin(), value.end(), one);
    }
    static std::string RangeRule(const SettingBound& b) {
        const std::string range =
            eng::FormatGeneral(static_cast<float>(b.least)) + ".." + eng::FormatGeneral(static_cast<float>(b.most));
        if (b.vector) return Quoted(b.key) + " must be [x, y, z], each in " + range;
        if (b.whole) return Quoted(b.key) + " must be a whole number in " + range;
        return Quoted(b.key) + " must lie in " + range;
    }

    // The scene makes every pool's copies when a run starts: a count beyond the bound would never finish.
    void Pools() {
        const eng::Json* pools = db_.Settings("pools");
        if (!pools || !pools->is_array()) return;
        for (size_t i = 0; i < pools->size(); ++i) {
            const eng::Json& pool = (*pools)[i];
            if (!pool.is_object() || !pool.contains("SpawnCount")) continue;
            auto id = pool.find("PoolID");
            // Names the pool by its "PoolID" where that is a string, and otherwise by its place
            // counted from 0, so the third pool is "pools[2]".
            std::string entry = id != pool.end() && id->is_string() ? "pools " + Quoted(id->get<std::string>())
                                                                    : "pools[" + std::to_string(i) + "]";
            if (!IsWholeIn(pool["SpawnCount"], 0, contentlimits::kMaxPoolSpawnCount))
                Problem(
                    kSettings, entry,
                    "\"SpawnCount\" must be a whole number in 0.." + std::to_string(contentlimits::kMaxPoolSpawnCount));
        }
    }
    // The unsigned case comes first because a number beyond the signed 64-bit range would turn
    // negative when read as int64_t. That case tests only the upper end, which is enough while
    // `least` is 0 or below, as in the call above; `most` must not be negative. A number written
    // as 3.0 is refused.
    static bool IsWholeIn(const eng::Json& n, int64_t least, int64_t most) {
        if (n.is_number_unsigned()) return n.get<uint64_t>() <= static_cast<uint64_t>(most);
        return n.is_number_integer() && n.get<int64_t>() >= least && n.get<int64_t>() <= most;
    }

    // A mystery potion drawing a potion whose mystery action leads back to it is refused (it would recurse).
    void MysteryCycles() {
        for (const ActionDefinition& a : db_.potionActions) {
            if (a.kind != "PAMystery") continue;
            for (const std::string& potion : a.PossibleEffects) {
                // A fresh set for each potion, so each is judged on its own and two potions that
                // lead back give two problems.
                std::set<std::string> walked;
                if (LeadsTo(potion, a.name, walked))
                    Problem(kPotions, Quoted(a.name),
                            "\"PossibleEffects\": " + Quoted(potion) +
                                " leads back to this mystery action, so drinking it is refused");
            }
        }
    }
    // Whether drinking `potion` can reach the mystery action `target` through mystery actions.
    bool LeadsTo(const std::string& potion, const std::string& target, std::set<std::string>& walked) const {
        // Follows a potion to its action and stops unless that is another mystery. Suppose action
        // A lists a potion made by mystery B, and B lists a potion made by A: the walk passes B,
        // then meets A, its target, and returns true. A potion made directly by A is caught at the
        // first step.
        const PotionContent* c = db_.PotionContentOf(potion);
        const ActionDefinition* a = c ? db_.PotionActionDefinition(c->action) : nullptr;
        if (!a || a->kind != "PAMystery") return false;
        if (a->name == target) return true;
        // Stops at an action already visited. Without this, a loop that does not contain the
        // target, such as B to C and back to B while looking for A, would recurse without end.
        // That loop is reported when B or C is itself the target.
        if (!walked.insert(a->name).second) return false;
        for (const std::string& next : a->PossibleEffects)
            if (LeadsTo(next, target, walked)) return true;
        return false;
    }

    const ContentDatabase& db_;
    std::vector<ContentProblem> problems_;
};

}  // namespace

// Builds a line such as "3 items, 2 potions; 0 problems, 1 note". The problem count is always
// shown, the note count only when there are notes.
std::string ContentCheckResult::Summary() const {
    std::string out;
    for (const auto& [kind, count] : counts) out += (out.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    out += "; " + std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems");
    if (!notes.empty()) out += ", " + std::to_string(notes.size()) + (notes.size() == 1 ? " note" : " notes");
    return out;
}

// The names a spell's "glyph" may have, matched exactly by Spells(). The list is built on the
// first call and lives until the program ends, so callers may keep the reference.
const std::vector<std::string>& ContentCheck::Glyphs() {
    static const std::vector<std::string> glyphs = {"arrow",
                                                    "caret",
                                                    "check",
                                                    "circle",
                                                    "delete_mark",
                                                    "left_curly_brace",
                                                    "left_sq_bracket",
                                                    "pigtail",
                                                    "question_mark",
                                                    "rectangle",
                                                    "right_curly_brace",
                                                    "right_sq_bracket",
                                                    "star",
                                                    "triangle",
                                                    "v",
                                                    "x"};
    return glyphs;
}

// The share of equal pixels in a 16 by 16 square: 256 are compared, and 0.00390625 is 1/256, so
// 192 equal pixels score 0.75. Only alpha counts, and it must match exactly. Pixels empty in both
// runes count as equal too, so two quite different runes can still score well above 0.
float ContentCheck::RuneScore(const eng::Texture2D& a, const eng::Texture2D& b) {
    int equal = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (a.GetPixel(x, y).a == b.GetPixel(x, y).a) ++equal;
    return static_cast<float>(equal) * 0.00390625f;
}

std::vector<ContentProblem> ContentCheck::CheckRules(const ContentDatabase& db) { return Rules(db).Run(); }

// Returns notes and not problems: the pairs found are reported for information and do not count as
// broken rules.
std::vector<ContentProblem> ContentCheck::ReversedRunePairs(const ContentDatabase& db) {
    std::vector<RuneReversal::Glyph> glyphs;
    std::map<std::string, std::string> spellOf;  // glyph to the first spell drawn with it
    for (const auto& e : db.spells) {
        const SpellContent* c = db.SpellContentOf(e->spell->name);
        // A spell without a glyph name goes by its own name, so its strokes still take part.
        const std::string glyph = c && !c->glyph.empty() ? c->glyph : e->spell->name;
        // Keeps one spell per glyph, as spells sharing a glyph would only repeat the same pair.
        // The strokes are tested first, so a spell without any does not take the glyph's place
        // from a later one that has them.
        if (!e->spell->traceStrokes || !spellOf.emplace(glyph, e->spell->name).second) continue;
        // Only a plain pointer to the strokes is kept; the database still owns them and has to
        // stay unchanged until the pairs are computed.
        glyphs.push_back({glyph, e->spell->traceStrokes.get()});
    }
    std::vector<ContentProblem> notes;
    for (const RuneReversal::Pair& p : RuneReversal::ConfusedPairs(glyphs))
        notes.push_back({kSpells, Quoted(spellOf[p.reversed]),
                         "its rune (" + p.reversed + ") read from its end takes a drawing of " +
                             Quoted(spellOf[p.like]) + " (" + p.like + ", score " + eng::FormatGeneral(p.score) +
                             "): both runes are read only in the guide's direction"});
    return notes;
}

ContentCheckResult ContentCheck::Run(const std::string& folder) {
    ContentCheckResult result;
    // A folder that is not there gives this single problem and no counts. Going on would bury the
    // cause under the problems of an empty database.
    if (!svc::ContentFolderExists(folder)) {
        result.problems.push_back({folder, "(folder)", "is not a content folder"});
        return result;
    }
    ContentDatabase db;
    db.Load(folder);
    result.problems = db.problems();
    for (ContentProblem& p : CheckRules(db)) result.problems.push_back(std::move(p));
    result.notes = ReversedRunePairs(db);
    // Counts what the database holds after loading, so it describes the content that was checked,
    // even if there were problems.
    result.counts = {
        {"items", db.items.size()},         {"potions", db.potions.size()},   {"recipes", db.recipes.size()},
        {"spells", db.spells.size()},       {"dungeons", db.dungeons.size()}, {"enemies", db.enemies.size()},
        {"obstacles", db.obstacles.size()}, {"rooms", db.rooms.size()},       {"effects", db.effects.size()},
        {"tutorials", db.tutorials.size()}, {"products", db.products.size()}, {"pictures", db.pictures.size()},
        {"sounds", db.sounds.size()}};
    return result;
}
