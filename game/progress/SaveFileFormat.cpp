/*
 * Turns a Save into JSON text and back. Decode checks format and version first, then passes the
 * values through small readers that test kind and range and report a path such as
 * "inventorySave.PotionInventory[2].level". The lists carry names, which Decode looks up in the
 * catalogue; potions are then copied and given the file's own values. The first malformed value
 * ends the reading and the half-filled record is dropped, while a well-formed name that the
 * catalogue lacks only shortens its list.
 */
#include "game/progress/SaveFileFormat.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/Fail.h"
#include "engine/Json.h"
#include "engine/Utf8.h"
#include "game/catalogue/DataManager.h"

namespace savefile {

namespace {

using eng::Fail;

using eng::Json;

// The object has exactly these keys, no more and no fewer.
bool HasExactly(const Json& object, std::initializer_list<const char*> keys, const std::string& where,
                std::string* error) {
    // Callers index the keys directly once this function has passed, so it must run before any
    // value of the object is read.
    if (!object.is_object()) return Fail(error, where + " is not an object");
    std::set<std::string> wanted(keys.begin(), keys.end());
    for (const auto& [key, value] : object.items()) {
        (void)value;
        if (!wanted.count(key)) return Fail(error, where + " has an unknown key \"" + key + "\"");
    }
    // Runs after the unknown-key loop, so an object with both faults is reported for the extra
    // key. A spell entry holding only "name" passes that loop and fails here with: lacks "level".
    for (const char* key : keys)
        if (!object.contains(key)) return Fail(error, where + " lacks \"" + std::string(key) + "\"");
    return true;
}

bool ReadText(const Json& v, const std::string& where, std::string& out, std::string* error) {
    if (!v.is_string()) return Fail(error, where + " is not a string");
    out = v.get<std::string>();
    // `out` is already written at this point, so after a false return it may hold the bad text;
    // callers must stop on false.
    if (!eng::IsValidUtf8(out)) return Fail(error, where + " is not valid UTF-8");
    return true;
}

bool ReadInt(const Json& v, const std::string& where, int32_t& out, std::string* error) {
    // A number written with a fraction, even 1.0, is not accepted as whole.
    if (!v.is_number_integer()) return Fail(error, where + " is not a whole number");
    // Non-negative numbers are tested as unsigned first. Read as int64, 18446744073709551615 would
    // wrap to -1 and pass the range check below. Here 2147483647 is accepted and 2147483648
    // refused.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return Fail(error, where + " is out of range");
        out = static_cast<int32_t>(v.get<uint64_t>());
        return true;
    }
    int64_t n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return Fail(error, where + " is out of range");
    out = static_cast<int32_t>(n);
    return true;
}

bool ReadFloat(const Json& v, const std::string& where, float& out, std::string* error) {
    if (!v.is_number()) return Fail(error, where + " is not a number");
    double d = v.get<double>();
    // The range is tested while the value is still a double, because converting one beyond float's
    // range is undefined. 1e39 is refused, as float ends near 3.4e38. Whole numbers are fine here,
    // unlike fractions in ReadInt.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return Fail(error, where + " is out of range");
    out = static_cast<float>(d);
    return true;
}

// The key must exist, since at() throws otherwise; HasExactly has to come first. The returned
// pointer refers into `object` and is valid only as long as the document is.
const Json* ReadArray(const Json& object, const char* key, const std::string& where, std::string* error) {
    const Json& v = object.at(key);
    if (!v.is_array()) {
        Fail(error, where + "." + key + " is not an array");
        return nullptr;
    }
    return &v;
}

// Writes one name per held unit, so two of the same item give the same name twice and the number
// held survives without a count. Null entries are skipped.
Json ItemNames(const std::vector<std::shared_ptr<InventoryItem>>& items) {
    Json out = Json::array();
    for (const auto& item : items)
        if (item) out.push_back(item->ItemName);
    return out;
}

bool ReadItems(const Json& object, const char* key, const DataManager* catalogue,
               std::vector<std::shared_ptr<InventoryItem>>& out, std::string* error) {
    const Json* list = ReadArray(object, key, "inventorySave", error);
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        std::string name;
        if (!ReadText((*list)[i], std::string("inventorySave.") + key + "[" + std::to_string(i) + "]", name, error))
            return false;
        // A name the catalogue does not know is dropped without an error, whereas an entry that is
        // not a string refuses the file. With "A", "A", "B" and no "B" in the catalogue, two items
        // result.
        if (auto item = catalogue ? catalogue->GetItem(name) : nullptr) out.push_back(std::move(item));
    }
    return true;
}

}  // namespace

// The keys written here must match the lists Decode gives to HasExactly. A field added on one side
// only makes Decode refuse the files this writes, and a changed shape needs a new kVersion so that
// older files are refused by version.
std::string Encode(const Save& save) {
    Json potions = Json::array();
    for (const auto& p : save.inventorySave.PotionInventory) {
        if (!p) continue;
        Json entry = Json::object();
        entry["name"] = p->name;
        entry["GUID"] = p->GUID;
        entry["level"] = p->level;
        entry["effectiveness"] = p->effectiveness;
        potions.push_back(std::move(entry));
    }
    Json inventory = Json::object();
    inventory["IngredientInventory"] = ItemNames(save.inventorySave.IngredientInventory);
    inventory["PotionInventory"] = std::move(potions);
    inventory["SpellShardInventory"] = ItemNames(save.inventorySave.SpellShardInventory);
    inventory["FamiliarInventory"] = ItemNames(save.inventorySave.FamiliarInventory);
    inventory["KnownPotions"] = save.inventorySave.KnownPotions;

    Json spells = Json::array();
    for (const auto& s : save.spellSave.UnlockedSpells) {
        if (!s) continue;
        Json entry = Json::object();
        entry["name"] = s->name;
        entry["level"] = s->level;
        spells.push_back(std::move(entry));
    }
    Json spellSave = Json::object();
    spellSave["UnlockedSpells"] = std::move(spells);

    Json doc = Json::object();
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["PlayerName"] = save.PlayerName;
    doc["PlayerLevel"] = save.PlayerLevel;
    doc["inventorySave"] = std::move(inventory);
    doc["spellSave"] = std::move(spellSave);
    return eng::JsonDump(doc) + "\n";
}

std::optional<Save> Decode(const std::string& bytes, const DataManager* catalogue, std::string* error) {
    std::string why;
    std::optional<Json> doc = eng::JsonParse(bytes, &why);
    if (!doc) {
        Fail(error, "not JSON (" + why + ")");
        return std::nullopt;
    }
    // The format is tested before the version, so foreign JSON is called that and not a wrong
    // version.
    if (!doc->is_object() || !doc->contains("format") || (*doc)["format"] != kFormat) {
        Fail(error, "not a save file of this game");
        return std::nullopt;
    }
    // Tested before the key check, so a file of another version is reported as such and not for an
    // unknown key. A missing version reads "version none is not 1"; a version stored as text does
    // not match either.
    if (!doc->contains("version") || (*doc)["version"] != kVersion) {
        Fail(error, "save file version " + (doc->contains("version") ? eng::JsonDump((*doc)["version"]) : "none") +
                        " is not " + std::to_string(kVersion));
        return std::nullopt;
    }
    Save save;
    // Called on the spot, so that any step can give up with a plain `return false` and the result
    // is judged once below.
    bool ok = [&] {
        if (!HasExactly(*doc, {"format", "version", "PlayerName", "PlayerLevel", "inventorySave", "spellSave"},
                        "the document", error))
            return false;
        if (!ReadText((*doc)["PlayerName"], "PlayerName", save.PlayerName, error)) return false;
        if (!ReadInt((*doc)["PlayerLevel"], "PlayerLevel", save.PlayerLevel, error)) return false;

        const Json& inv = (*doc)["inventorySave"];
        if (!HasExactly(
                inv,
                {"IngredientInventory", "PotionInventory", "SpellShardInventory", "FamiliarInventory", "KnownPotions"},
                "inventorySave", error))
            return false;
        InventoryData& data = save.inventorySave;
        if (!ReadItems(inv, "IngredientInventory", catalogue, data.IngredientInventory, error)) return false;
        if (!ReadItems(inv, "SpellShardInventory", catalogue, data.SpellShardInventory, error)) return false;
        if (!ReadItems(inv, "FamiliarInventory", catalogue, data.FamiliarInventory, error)) return false;
        const Json* potions = ReadArray(inv, "PotionInventory", "inventorySave", error);
        if (!potions) return false;
        for (size_t i = 0; i < potions->size(); ++i) {
            const Json& p = (*potions)[i];
            std::string where = "inventorySave.PotionInventory[" + std::to_string(i) + "]";
            std::string name;
            int32_t guid = 0, level = 0;
            float effectiveness = 0;
            // The order matters: || stops at the first failure, and the indexing that follows
            // relies on HasExactly having found the keys.
            if (!HasExactly(p, {"name", "GUID", "level", "effectiveness"}, where, error) ||
                !ReadText(p["name"], where + ".name", name, error) ||
                !ReadInt(p["GUID"], where + ".GUID", guid, error) ||
                !ReadInt(p["level"], where + ".level", level, error) ||
                !ReadFloat(p["effectiveness"], where + ".effectiveness", effectiveness, error))
                return false;
            std::shared_ptr<Potion> source = catalogue ? catalogue->GetPotion(name) : nullptr;
            if (!source) continue;
            // Copied so that the file's GUID, level and effectiveness are not written into the
            // catalogue's potion. Two potions of one name with levels 1 and 3 stay separate; the
            // remaining fields come from the catalogue.
            auto potion = std::make_shared<Potion>(*source);
            potion->GUID = guid;
            potion->level = level;
            potion->effectiveness = effectiveness;
            data.PotionInventory.push_back(std::move(potion));
        }
        const Json* known = ReadArray(inv, "KnownPotions", "inventorySave", error);
        if (!known) return false;
        // Known potions stay names and are not looked up, so one that the catalogue lacks is kept,
        // unlike in the other lists.
        for (size_t i = 0; i < known->size(); ++i) {
            std::string name;
            if (!ReadText((*known)[i], "inventorySave.KnownPotions[" + std::to_string(i) + "]", name, error))
                return false;
            data.KnownPotions.push_back(std::move(name));
        }

        const Json& spells = (*doc)["spellSave"];
        if (!HasExactly(spells, {"UnlockedSpells"}, "spellSave", error)) return false;
        const Json* unlocked = ReadArray(spells, "UnlockedSpells", "spellSave", error);
        if (!unlocked) return false;
        for (size_t i = 0; i < unlocked->size(); ++i) {
            const Json& s = (*unlocked)[i];
            std::string where = "spellSave.UnlockedSpells[" + std::to_string(i) + "]";
            std::string name;
            int32_t level = 0;
            // The level is checked before the spell is looked up, so a bad level refuses the file
            // even for an unknown spell.
            if (!HasExactly(s, {"name", "level"}, where, error) || !ReadText(s["name"], where + ".name", name, error) ||
                !ReadInt(s["level"], where + ".level", level, error))
                return false;
            // A file's level is a record of the past; the catalogue's learned record is not changed by reading it.
            if (auto spell = catalogue ? catalogue->GetSpell(name) : nullptr)
                save.spellSave.UnlockedSpells.push_back(spell);
        }
        return true;
    }();
    // `error` was already filled by the step that failed.
    if (!ok) return std::nullopt;
    return save;
}

}  // namespace savefile
