/*
 * Turns the stored records into text and back, with a strict way in and a forgiving one. The
 * strict path unwraps Base64, UTF-8 and JSON, then checks each field, and gives no record at all
 * on the first problem, with the reason in the error text. The salvage path decodes damaged text
 * group by group, works out which list each surviving entry stood in, and keeps what still reads
 * along with a count of it. Both paths share the same field readers, so a key renamed in a writer
 * must be renamed in the reader and the salvage function too. Potion names are the exception,
 * being stored as plain JSON without the Base64 layer.
 */
#include "game/catalogue/StoredForms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/Base64.h"
#include "engine/Fail.h"
#include "engine/Utf8.h"

namespace {

using eng::Fail;

// The shortest decimal that reads back to the same 32-bit float, written as an integer when it is whole.
eng::Json FloatToJson(float value) {
    if (!std::isfinite(value)) return 0;  // JSON has no form for these; a stored potion never holds one
    // The size limit is tested before the cast, which keeps the value well inside the 64-bit
    // range: 12.0 is written as 12. Larger whole values take the decimal route below.
    if (value == std::trunc(value) && std::fabs(value) < 2147483648.0f) return static_cast<int64_t>(value);
    char buf[32];
    // Nine significant digits are enough to tell any two 32-bit floats apart, so the loop finds a
    // match by then. For 0.1f it stops at precision 1 with "0.1", where widening the float
    // directly would store 0.10000000149011612.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return std::strtod(buf, nullptr);
}

// Built by appending: the compiler's bounds check misreads chains of string concatenation here.
std::string KeyProblem(const char* before, const char* key, const char* after) {
    std::string text;
    text.reserve(64);
    text.append(before).append(key).append(after);
    return text;
}

// Puts the list and position in front of the reason, as in: PotionInventory[2]: missing "level".
std::string EntryProblem(const char* list, size_t index, const std::string& why) {
    std::string text;
    text.reserve(64);
    text.append(list).append("[").append(std::to_string(index)).append("]: ").append(why);
    return text;
}

// Any JSON number form of a whole value in the 32-bit range (3, 3.0 and 3e0 alike).
bool ReadInt(const eng::Json& object, const char* key, int32_t& out, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) return Fail(error, KeyProblem("missing \"", key, "\""));
    if (!it->is_number()) return Fail(error, KeyProblem("\"", key, "\" is not a number"));
    if (it->is_number_integer()) {
        // Unsigned values are read apart because one above the signed 64-bit maximum would come
        // out wrong through int64_t and could slip past the range test.
        if (it->is_number_unsigned()) {
            auto v = it->get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return Fail(error, KeyProblem("\"", key, "\" is out of range"));
            out = static_cast<int32_t>(v);
            return true;
        }
        auto v = it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return Fail(error, KeyProblem("\"", key, "\" is out of range"));
        out = static_cast<int32_t>(v);
        return true;
    }
    double d = it->get<double>();
    // 3.5 is refused here rather than cut down to 3.
    if (!std::isfinite(d) || d != std::trunc(d)) return Fail(error, KeyProblem("\"", key, "\" is not whole"));
    // The range test has to come before the cast, since converting an out-of-range double to an
    // integer is undefined. Both limits are exact as doubles, so the comparison does not round.
    if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
        return Fail(error, KeyProblem("\"", key, "\" is out of range"));
    out = static_cast<int32_t>(d);
    return true;
}

bool ReadFloat(const eng::Json& object, const char* key, float& out, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) return Fail(error, KeyProblem("missing \"", key, "\""));
    if (!it->is_number()) return Fail(error, KeyProblem("\"", key, "\" is not a number"));
    double d = it->get<double>();
    // Checked while still a double, because narrowing a value beyond the float range is undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return Fail(error, KeyProblem("\"", key, "\" is out of range"));
    out = static_cast<float>(d);
    return true;
}

bool ReadString(const eng::Json& object, const char* key, std::string& out, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) return Fail(error, KeyProblem("missing \"", key, "\""));
    if (!it->is_string()) return Fail(error, KeyProblem("\"", key, "\" is not a string"));
    out = it->get<std::string>();
    return true;
}

// The pointer returned leads into `object` itself, so it is good only while that JSON value lives
// and stays unchanged. Null means the error has already been reported.
const eng::Json* ReadArray(const eng::Json& object, const char* key, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) {
        Fail(error, KeyProblem("missing \"", key, "\""));
        return nullptr;
    }
    if (!it->is_array()) {
        Fail(error, KeyProblem("\"", key, "\" is not an array"));
        return nullptr;
    }
    return &*it;
}

// Stops at the first bad entry, leaving the ones before it in `out`; the caller has to drop the
// whole record on false, as InventorySaveFromJson does.
bool ReadItemList(const eng::Json& object, const char* key, std::vector<ItemSave>& out, std::string* error) {
    const eng::Json* array = ReadArray(object, key, error);
    if (!array) return false;
    for (size_t i = 0; i < array->size(); ++i) {
        const eng::Json& entry = (*array)[i];
        std::string why;
        ItemSave item;
        if (!entry.is_object())
            why = "not an object";
        else if (ReadString(entry, "ID", item.ID, &why) && ReadInt(entry, "count", item.count, &why))
            why.clear();
        // The readers leave their reason in `why`, so an empty one means that every field was
        // read. The list name and index are added only here, where both are known.
        if (!why.empty()) return Fail(error, EntryProblem(key, i, why));
        out.push_back(std::move(item));
    }
    return true;
}

// Fields are read in their stored order and the chain stops at the first failure, so an entry with
// several faults reports just the earliest.
bool ReadPotionList(const eng::Json& object, const char* key, std::vector<PotionSave>& out, std::string* error) {
    const eng::Json* array = ReadArray(object, key, error);
    if (!array) return false;
    for (size_t i = 0; i < array->size(); ++i) {
        const eng::Json& entry = (*array)[i];
        std::string why;
        PotionSave potion;
        if (!entry.is_object())
            why = "not an object";
        else if (ReadInt(entry, "GUID", potion.GUID, &why) && ReadString(entry, "ID", potion.ID, &why) &&
                 ReadInt(entry, "level", potion.level, &why) &&
                 ReadFloat(entry, "effectiveness", potion.effectiveness, &why))
            why.clear();
        if (!why.empty()) return Fail(error, EntryProblem(key, i, why));
        out.push_back(std::move(potion));
    }
    return true;
}

bool ReadStringList(const eng::Json& object, const char* key, std::vector<std::string>& out, std::string* error) {
    const eng::Json* array = ReadArray(object, key, error);
    if (!array) return false;
    for (size_t i = 0; i < array->size(); ++i) {
        if (!(*array)[i].is_string()) return Fail(error, EntryProblem(key, i, "not a string"));
        out.push_back((*array)[i].get<std::string>());
    }
    return true;
}

// The keys here are the lower-case "id" and "level", unlike the "ID" of items and potions. Key
// lookup is case-sensitive, so the two forms cannot be swapped.
bool ReadSpellList(const eng::Json& object, const char* key, std::vector<SpellSaveData>& out, std::string* error) {
    const eng::Json* array = ReadArray(object, key, error);
    if (!array) return false;
    for (size_t i = 0; i < array->size(); ++i) {
        const eng::Json& entry = (*array)[i];
        std::string why;
        SpellSaveData spell;
        if (!entry.is_object())
            why = "not an object";
        else if (ReadString(entry, "id", spell.id, &why) && ReadInt(entry, "level", spell.level, &why))
            why.clear();
        if (!why.empty()) return Fail(error, EntryProblem(key, i, why));
        out.push_back(std::move(spell));
    }
    return true;
}

eng::Json ItemListToJson(const std::vector<ItemSave>& items) {
    // Made an array explicitly so that an empty list is written as []. A default JSON value is
    // null, which ReadArray would refuse on the way back in.
    eng::Json array = eng::Json::array();
    for (const ItemSave& item : items) {
        eng::Json entry = eng::Json::object();
        entry["ID"] = item.ID;
        entry["count"] = item.count;
        array.push_back(std::move(entry));
    }
    return array;
}

eng::Json SpellListToJson(const std::vector<SpellSaveData>& spells) {
    eng::Json array = eng::Json::array();
    for (const SpellSaveData& spell : spells) {
        eng::Json entry = eng::Json::object();
        entry["id"] = spell.id;
        entry["level"] = spell.level;
        array.push_back(std::move(entry));
    }
    return array;
}

// Base64, then UTF-8, then JSON: the layers a stored value is unwrapped through, in that order.
std::optional<eng::Json> Unwrap(const std::string& stored, std::string* error) {
    // On failure the error text was already set by StoredFormToText; only the JSON step below has
    // to report its own.
    std::optional<std::string> text = StoredFormToText(stored, error);
    if (!text) return std::nullopt;
    std::string why;
    std::optional<eng::Json> json = eng::JsonParse(*text, &why);
    if (!json) {
        Fail(error, "not JSON: " + why);
        return std::nullopt;
    }
    return json;
}

std::string Wrap(const eng::Json& json) { return eng::Base64Encode(eng::JsonDump(json)); }

// ---------------------------------------------------------------- salvage

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // The padding sign '=' lands here as well, so padding anywhere but at the end of the text
    // spoils its group.
    return -1;
}

// Base64 read four characters at a time, so that damage stays inside its group: a group that does not read
// gives three zero bytes, which no entry of a stored record holds, and the groups after it keep their place. A
// text cut short gives what its last, partial group holds.
std::string LenientBase64(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    for (size_t at = 0; at < text.size(); at += 4) {
        const size_t len = std::min<size_t>(4, text.size() - at);
        size_t chars = 0;  // characters before any padding
        bool good = true;
        uint32_t bits = 0;
        for (size_t i = 0; i < len; ++i) {
            const char c = text[at + i];
            // Padding counts only in the last group and from its third character on. "QQ==" stops
            // here with two characters read, which give the single byte 65, 'A'.
            if (c == '=' && at + 4 >= text.size() && i >= 2) break;
            const int v = Base64Value(c);
            if (v < 0) good = false;
            // The four characters fill 24 bits from the top, at shifts 18, 12, 6 and 0. An
            // unreadable one adds no bits but is still counted, so the group keeps its length.
            bits |= static_cast<uint32_t>(v < 0 ? 0 : v) << (18 - 6 * i);
            ++chars;
        }
        // Each character carries 6 bits, so 2, 3 or 4 of them hold 1, 2 or 3 whole bytes, and a
        // lone one holds none. A spoilt full group therefore still yields three bytes, and
        // everything after it stays aligned.
        const size_t bytes = chars >= 2 ? chars - 1 : 0;
        for (size_t i = 0; i < bytes; ++i) out += good ? static_cast<char>((bits >> (16 - 8 * i)) & 0xff) : '\0';
    }
    return out;
}

// Where `"key":` stands in `text`, each place with its key, in the order they come.
std::vector<std::pair<size_t, std::string>> KeyPlaces(const std::string& text,
                                                      std::initializer_list<const char*> keys) {
    std::vector<std::pair<size_t, std::string>> places;
    for (const char* key : keys) {
        // The quotes and colon are part of the search, so a key is not found inside a longer one.
        // This matches the compact form only, with no space before the colon.
        const std::string quoted = std::string("\"") + key + "\":";
        for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1))
            places.emplace_back(at + quoted.size(), key);
    }
    // The search went key by key, while ListAt needs the places in text order for its binary
    // search.
    std::sort(places.begin(), places.end());
    return places;
}

// The list a part of the text at `at` belongs to: the last key before it, or none when something between them
// may have ended that list (a closing bracket, or spoilt bytes outside any entry, which may have held one).
std::string ListAt(const std::vector<std::pair<size_t, std::string>>& places, const std::vector<size_t>& breaks,
                   size_t at) {
    auto after = std::upper_bound(places.begin(), places.end(), at,
                                  [](size_t where, const auto& place) { return where < place.first; });
    // No key survives before this position, so the entry's list is unknown.
    if (after == places.begin()) return {};
    const size_t key = std::prev(after)->first;
    // Finds the first possible list end after the key. If it comes before `at`, the entry may
    // belong to a later list whose key was lost, and the empty name returned makes the salvage
    // functions drop it rather than file it under the wrong list.
    auto between = std::lower_bound(breaks.begin(), breaks.end(), key);
    return between != breaks.end() && *between < at ? std::string() : std::prev(after)->second;
}

// Where a list may end in `text`: each closing bracket, and each run of spoilt bytes that may have held one. A
// list goes on across spoilt bytes when no bracket comes before the next entry: the end of a list is always
// followed by the next one's key and its opening bracket.
std::vector<size_t> ListBreaks(const std::string& text) {
    // Filled from left to right, so it is in rising order, which the binary search in ListAt
    // relies on.
    std::vector<size_t> breaks;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ']') breaks.push_back(at);
        if (text[at] != '\0') continue;
        const size_t end = text.find_first_not_of('\0', at);
        // The rest of the text is all spoilt, so there is no later entry to keep apart.
        if (end == std::string::npos) break;
        const size_t bracket = text.find_first_of("[]", end);
        const size_t entry = text.find('{', end);
        // If the run is followed by `tory":[{"ID"`, the bracket comes before the brace: a new list
        // began in between, and the run is marked as a break. If it is followed by `,{"ID"`, the
        // brace comes first and the list goes on.
        if (bracket != std::string::npos && (entry == std::string::npos || bracket < entry)) breaks.push_back(at);
        // The loop's own increment then moves to `end`, the first byte after the run, so each run
        // is looked at once.
        at = end - 1;
    }
    return breaks;
}

// Every object of `text` that holds no other ({...} without a brace inside) and reads as JSON, with the list it
// stands in. An entry of a stored record is such an object; the record around it is not.
template <class Take>
void EachFlatObject(const std::string& text, const std::vector<std::pair<size_t, std::string>>& places, Take&& take) {
    const std::vector<size_t> breaks = ListBreaks(text);
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find_first_of("{}", open + 1);
        if (close == std::string::npos) return;
        // Another opening brace came first, so this one belongs to the record around the entries,
        // or to an entry that lost its end. The next round starts from that inner brace, so the
        // entry behind it is not lost.
        if (text[close] == '{') continue;
        // A span with damage in it usually fails to parse and is passed over, without ending the
        // search for later entries.
        std::optional<eng::Json> entry = eng::JsonParse(text.substr(open, close - open + 1));
        if (entry && entry->is_object()) take(ListAt(places, breaks, open), *entry);
    }
}

// The elements of the array that follows `"key":`, each as the text between its commas, up to the closing
// bracket or the end of the text. Texts are read whole, so a comma inside a name does not split it.
std::vector<std::string> ArrayElements(const std::string& text, const char* key) {
    std::vector<std::string> out;
    // The opening bracket is included, so a key whose bracket was spoilt gives no elements at all.
    const std::string opening = std::string("\"") + key + "\":[";
    size_t at = text.find(opening);
    if (at == std::string::npos) return out;
    at += opening.size();
    std::string element;
    bool inText = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inText) {
            element += c;
            // A backslash is taken together with the character after it, so an escaped quote does
            // not end the text. In "a\"b,c" the comma still belongs to the name.
            if (c == '\\' && at + 1 < text.size())
                element += text[++at];
            else if (c == '"')
                inText = false;
            continue;
        }
        if (c == '"') inText = true;
        if (c == ',' || c == ']') {
            // Nothing between two separators gives no element, so [] yields an empty list rather
            // than one blank entry.
            if (!element.empty()) out.push_back(element);
            element.clear();
            if (c == ']') return out;
            continue;
        }
        element += c;
    }
    // The text ended before the closing bracket. The last element may be cut short, so it is
    // handed over as it stands for the caller to judge; a name without its closing quote fails to
    // parse in SalvageStrings.
    if (!element.empty()) out.push_back(element);
    return out;
}

// Adds to the caller's count instead of starting a new one. A name that does not read is skipped
// and the later ones are kept, because a name's meaning does not hang on its position.
std::vector<std::string> SalvageStrings(const std::string& text, const char* key, size_t& kept) {
    std::vector<std::string> out;
    for (const std::string& element : ArrayElements(text, key)) {
        std::optional<eng::Json> json = eng::JsonParse(element);
        if (!json || !json->is_string()) continue;
        out.push_back(json->get<std::string>());
        ++kept;
    }
    return out;
}

}  // namespace

// Refuses the whole text on any fault, unlike LenientBase64. The result is the text inside the
// Base64 layer, not yet checked as JSON.
std::optional<std::string> StoredFormToText(const std::string& stored, std::string* error) {
    std::optional<std::string> bytes = eng::Base64Decode(stored);
    if (!bytes) {
        Fail(error, "not Base64");
        return std::nullopt;
    }
    if (!eng::IsValidUtf8(*bytes)) {
        Fail(error, "not UTF-8");
        return std::nullopt;
    }
    return bytes;
}

// The keys are added in the order of the record's fields, which is the order the stored form is
// meant to have, so new fields belong at their place in the struct.
eng::Json InventorySaveToJson(const InventorySave& save) {
    eng::Json json = eng::Json::object();
    json["IngredientInventory"] = ItemListToJson(save.IngredientInventory);
    eng::Json potions = eng::Json::array();
    for (const PotionSave& potion : save.PotionInventory) {
        eng::Json entry = eng::Json::object();
        entry["GUID"] = potion.GUID;
        entry["ID"] = potion.ID;
        entry["level"] = potion.level;
        entry["effectiveness"] = FloatToJson(potion.effectiveness);
        potions.push_back(std::move(entry));
    }
    json["PotionInventory"] = std::move(potions);
    json["SpellShardInventory"] = ItemListToJson(save.SpellShardInventory);
    json["FamiliarInventory"] = ItemListToJson(save.FamiliarInventory);
    json["KnownPotions"] = save.KnownPotions;
    return json;
}

// Every key must be there: a partial record would replace the player's whole inventory with less.
std::optional<InventorySave> InventorySaveFromJson(const eng::Json& json, std::string* error) {
    if (!json.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    InventorySave save;
    // The readers run in turn and the first failure ends the chain, so the error names one
    // problem. Lists already filled are dropped together with `save`. Extra keys are not looked at
    // and do no harm.
    if (!ReadItemList(json, "IngredientInventory", save.IngredientInventory, error) ||
        !ReadPotionList(json, "PotionInventory", save.PotionInventory, error) ||
        !ReadItemList(json, "SpellShardInventory", save.SpellShardInventory, error) ||
        !ReadItemList(json, "FamiliarInventory", save.FamiliarInventory, error) ||
        !ReadStringList(json, "KnownPotions", save.KnownPotions, error))
        return std::nullopt;
    return save;
}

std::string EncodeInventorySave(const InventorySave& save) { return Wrap(InventorySaveToJson(save)); }

// Succeeds only if both the wrapping and the record are sound. SalvageInventorySave is the
// counterpart that takes a damaged text.
std::optional<InventorySave> DecodeInventorySave(const std::string& stored, std::string* error) {
    std::optional<eng::Json> json = Unwrap(stored, error);
    if (!json) return std::nullopt;
    return InventorySaveFromJson(*json, error);
}

eng::Json SpellSaveToJson(const SpellSave& save) {
    eng::Json json = eng::Json::object();
    json["PreparedSpells"] = SpellListToJson(save.PreparedSpells);
    json["spells"] = SpellListToJson(save.spells);
    return json;
}

// Checks form only: a prepared spell that is absent from the "spells" list, or an id that names no
// spell, still reads without an error.
std::optional<SpellSave> SpellSaveFromJson(const eng::Json& json, std::string* error) {
    if (!json.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    SpellSave save;
    if (!ReadSpellList(json, "PreparedSpells", save.PreparedSpells, error) ||
        !ReadSpellList(json, "spells", save.spells, error))
        return std::nullopt;
    return save;
}

std::string EncodeSpellSave(const SpellSave& save) { return Wrap(SpellSaveToJson(save)); }

std::optional<SpellSave> DecodeSpellSave(const std::string& stored, std::string* error) {
    std::optional<eng::Json> json = Unwrap(stored, error);
    if (!json) return std::nullopt;
    return SpellSaveFromJson(*json, error);
}

eng::Json EndlessModeUnlockToJson(const EndlessModeUnlock& unlock) {
    eng::Json stages = eng::Json::array();
    for (bool stage : unlock.UnlockedStages) stages.push_back(stage);
    eng::Json json = eng::Json::object();
    json["UnlockedStages"] = std::move(stages);
    return json;
}

// The position of a flag is its stage, so a bad one fails the whole record; skipping it would move
// every later flag to the wrong stage.
std::optional<EndlessModeUnlock> EndlessModeUnlockFromJson(const eng::Json& json, std::string* error) {
    if (!json.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    const eng::Json* stages = ReadArray(json, "UnlockedStages", error);
    if (!stages) return std::nullopt;
    EndlessModeUnlock unlock;
    for (size_t i = 0; i < stages->size(); ++i) {
        // Numbers are not taken for flags, so a stored 1 or 0 is an error here.
        if (!(*stages)[i].is_boolean()) {
            Fail(error, EntryProblem("UnlockedStages", i, "not a boolean"));
            return std::nullopt;
        }
        unlock.UnlockedStages.push_back((*stages)[i].get<bool>());
    }
    return unlock;
}

std::string EncodeEndlessModeUnlock(const EndlessModeUnlock& unlock) { return Wrap(EndlessModeUnlockToJson(unlock)); }

std::optional<EndlessModeUnlock> DecodeEndlessModeUnlock(const std::string& stored, std::string* error) {
    std::optional<eng::Json> json = Unwrap(stored, error);
    if (!json) return std::nullopt;
    return EndlessModeUnlockFromJson(*json, error);
}

// Cannot fail: a text beyond rescue gives empty lists and a `kept` of 0, so the caller has to look
// at that count to know whether anything came back. Entries keep the order they had in the text,
// but lost ones leave no gap, so positions may shift.
Salvaged<InventorySave> SalvageInventorySave(const std::string& stored) {
    const std::string text = LenientBase64(stored);
    Salvaged<InventorySave> out;
    InventorySave& save = out.record;
    const auto places = KeyPlaces(
        text, {"IngredientInventory", "PotionInventory", "SpellShardInventory", "FamiliarInventory", "KnownPotions"});
    EachFlatObject(text, places, [&](const std::string& list, const eng::Json& entry) {
        std::string why;
        if (list == "PotionInventory") {
            PotionSave potion;
            // A potion is kept only when all four fields read; a partly read one is dropped, not
            // filled up with defaults. The reason in `why` goes unused, since a bad entry is no
            // error here.
            if (ReadInt(entry, "GUID", potion.GUID, &why) && ReadString(entry, "ID", potion.ID, &why) &&
                ReadInt(entry, "level", potion.level, &why) &&
                ReadFloat(entry, "effectiveness", potion.effectiveness, &why)) {
                save.PotionInventory.push_back(std::move(potion));
                ++out.kept;
            }
            return;
        }
        // Null when the entry's list is unknown or holds no objects, and the test below then
        // leaves the entry out.
        std::vector<ItemSave>* items = list == "IngredientInventory"   ? &save.IngredientInventory
                                       : list == "SpellShardInventory" ? &save.SpellShardInventory
                                       : list == "FamiliarInventory"   ? &save.FamiliarInventory
                                                                       : nullptr;
        ItemSave item;
        if (items && ReadString(entry, "ID", item.ID, &why) && ReadInt(entry, "count", item.count, &why)) {
            items->push_back(std::move(item));
            ++out.kept;
        }
    });
    // Known potions are bare strings, which EachFlatObject does not find, so they are read
    // separately and added to the same count.
    save.KnownPotions = SalvageStrings(text, "KnownPotions", out.kept);
    return out;
}

Salvaged<SpellSave> SalvageSpellSave(const std::string& stored) {
    const std::string text = LenientBase64(stored);
    Salvaged<SpellSave> out;
    const auto places = KeyPlaces(text, {"PreparedSpells", "spells"});
    EachFlatObject(text, places, [&](const std::string& list, const eng::Json& entry) {
        // Both lists hold entries of the same shape, so the key before an entry is all that tells
        // a prepared spell from an unlocked one. Without a certain list it goes into neither.
        std::vector<SpellSaveData>* spells = list == "PreparedSpells" ? &out.record.PreparedSpells
                                             : list == "spells"       ? &out.record.spells
                                                                      : nullptr;
        SpellSaveData spell;
        std::string why;
        if (spells && ReadString(entry, "id", spell.id, &why) && ReadInt(entry, "level", spell.level, &why)) {
            spells->push_back(std::move(spell));
            ++out.kept;
        }
    });
    return out;
}

Salvaged<EndlessModeUnlock> SalvageEndlessModeUnlock(const std::string& stored) {
    Salvaged<EndlessModeUnlock> out;
    // Entry i is stage i: after a flag that does not read, where a lost comma may have joined two, no later flag
    // can be placed for sure, so the stages from there on stay locked.
    for (const std::string& element : ArrayElements(LenientBase64(stored), "UnlockedStages")) {
        // Compared as exact text, so a flag cut to "tru" ends the list as well. From
        // [true,fals,true] only the first stage is kept, and `kept` is 1.
        if (element != "true" && element != "false") break;
        out.record.UnlockedStages.push_back(element == "true");
        ++out.kept;
    }
    return out;
}

// An empty list is stored as an empty string rather than [], and DecodePotionNames turns that back
// into an empty list.
std::string EncodePotionNames(const std::vector<std::string>& names) {
    if (names.empty()) return std::string();
    eng::Json list = eng::Json::array();
    for (const std::string& name : names) list.push_back(name);
    return eng::JsonDump(list);
}

std::optional<std::vector<std::string>> DecodePotionNames(const std::string& stored, std::string* error) {
    std::vector<std::string> names;
    // Nothing stored means no names, which is a valid result and not an error.
    if (stored.empty()) return names;
    std::string why;
    std::optional<eng::Json> parsed = eng::JsonParse(stored, &why);
    if (!parsed) {
        Fail(error, "not JSON: " + why);
        return std::nullopt;
    }
    if (!parsed->is_array()) {
        Fail(error, "not a list of names");
        return std::nullopt;
    }
    // Softer than the record readers: an entry that is not a string, or is blank, is left out
    // without failing the list, so ["Frost",3,""] gives just "Frost".
    for (const eng::Json& entry : *parsed)
        if (entry.is_string() && !entry.get<std::string>().empty()) names.push_back(entry.get<std::string>());
    return names;
}
