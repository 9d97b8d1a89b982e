/*
 * Joins two versions of a saved value using the base both started from, so that the changes of
 * each side survive. The record variables go through MergeStored, which decodes base and sides
 * with Read, calls the typed merge and encodes the result only when it differs from both sides.
 * The two whole-number merges compare the values directly. The code holds no state of its own
 * between calls.
 */
#include "game/progress/RecordMerge.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "game/catalogue/StoredForms.h"
#include "game/progress/CloudVariables.h"

namespace recordmerge {

namespace {

// Merged counts go back into int32_t fields, so this is the ceiling; the sums are made in 64 bits
// first and cut afterwards.
constexpr int64_t kCountMax = std::numeric_limits<int32_t>::max();

int64_t Clamped(int64_t n, int64_t low) { return std::clamp<int64_t>(n, low, kCountMax); }

// Works on totals per ID, so entries repeating an ID leave as one. With 5 in the base, 7 here and
// 4 in the cloud, the changes are +2 and -1 and the result is 7 + 4 - 5 = 6.
std::vector<ItemSave> MergeItems(const std::vector<ItemSave>& base, const std::vector<ItemSave>& mine,
                                 const std::vector<ItemSave>& theirs) {
    auto totals = [](const std::vector<ItemSave>& list) {
        std::map<std::string, int64_t> held;
        for (const ItemSave& e : list) held[e.ID] += e.count;
        return held;
    };
    std::map<std::string, int64_t> b = totals(base), m = totals(mine), t = totals(theirs);
    std::vector<ItemSave> out;
    std::set<std::string> done;
    auto emit = [&](const std::string& id) {
        if (!done.insert(id).second) return;
        const int64_t n = Clamped(m[id] + t[id] - b[id], 0);
        if (n > 0) out.push_back({id, static_cast<int32_t>(n)});
    };
    // IDs found only in the base need no visit: neither side holds any, so a positive base count
    // would clamp to 0 and give no entry.
    for (const ItemSave& e : mine) emit(e.ID);
    for (const ItemSave& e : theirs) emit(e.ID);
    return out;
}

// A held potion is one copy; two copies with every stored field alike are two of the same kind.
using PotionKey = std::tuple<int32_t, std::string, int32_t, uint32_t>;
// The effectiveness is compared by its bits (the phone build's library has no std::bit_cast).
PotionKey KeyOf(const PotionSave& p) {
    // As a number, a NaN would break the strict ordering std::map needs of its keys. By bits, 0.0
    // and -0.0 count as different kinds.
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof p.effectiveness);
    std::memcpy(&bits, &p.effectiveness, sizeof bits);
    return {p.GUID, p.ID, p.level, bits};
}

// Counts the copies of each kind, then hands out that many from the real lists. With two alike in
// the base, one here and three in the cloud, 1 + 3 - 2 = 2 remain: the one from here and the
// cloud's first.
std::vector<PotionSave> MergePotions(const std::vector<PotionSave>& base, const std::vector<PotionSave>& mine,
                                     const std::vector<PotionSave>& theirs) {
    auto counts = [](const std::vector<PotionSave>& list) {
        std::map<PotionKey, int64_t> held;
        for (const PotionSave& p : list) ++held[KeyOf(p)];
        return held;
    };
    std::map<PotionKey, int64_t> b = counts(base), m = counts(mine), t = counts(theirs);
    std::map<PotionKey, int64_t> left;
    // A kind on both sides is computed twice with the same result. The lookups may add zero
    // entries to the base's or the other side's map, but not to the one being walked, and zeros
    // change no sum.
    for (const auto* side : {&m, &t})
        for (const auto& [key, n] : *side) left[key] = std::max<int64_t>(0, m[key] + t[key] - b[key]);
    std::vector<PotionSave> out;
    // `left` is used up as copies are taken, this device's first. The lists always hold enough,
    // since the base can only lower the sum.
    for (const auto* list : {&mine, &theirs})
        for (const PotionSave& p : *list)
            if (int64_t& n = left[KeyOf(p)]; n > 0) {
                out.push_back(p);
                --n;
            }
    return out;
}

std::vector<std::string> Union(const std::vector<std::string>& mine, const std::vector<std::string>& theirs) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto* list : {&mine, &theirs})
        for (const std::string& s : *list)
            if (seen.insert(s).second) out.push_back(s);
    return out;
}

// Reads a stored value as its record: a text meaning "nothing stored yet" is the empty record.
template <class Record, class Decode>
std::optional<Record> Read(const char* key, const svc::CloudValue& value, Decode decode, std::string* why) {
    // A value of another type counts as unreadable, not as empty. `why` is written without a
    // check, so it must not be null.
    const std::string* text = std::get_if<std::string>(&value);
    if (!text) {
        *why = "not a text";
        return std::nullopt;
    }
    // Asked before decoding, so that a variable with nothing stored yet merges as an empty record
    // and does not fail as a bad one.
    if (CloudVariables::IsNoRecordText(key, *text)) return Record{};
    return decode(*text, why);
}

// The stored values read as records, joined, and written back; a side whose record the join leaves as it was
// keeps its own text, so that nothing looks changed when nothing is.
template <class Record, class Decode, class Encode, class Join>
std::optional<svc::CloudValue> MergeStored(const char* key, const svc::CloudValue& base, const svc::CloudValue& mine,
                                           const svc::CloudValue& theirs, std::string* unjoined, Decode decode,
                                           Encode encode, Join join) {
    std::string why, mineWhy, theirsWhy;
    std::optional<Record> b = Read<Record>(key, base, decode, &why);
    std::optional<Record> m = Read<Record>(key, mine, decode, &mineWhy);
    std::optional<Record> t = Read<Record>(key, theirs, decode, &theirsWhy);
    if (!b || (!m && !t)) return std::nullopt;
    if (!m || !t) {
        // Exactly one side reads here, and its value is returned as it came. `unjoined` may be
        // null and is written in this branch only.
        if (unjoined)
            *unjoined = std::string(m ? "the cloud's" : "this device's") + " \"" + key + "\" does not read (" +
                        (m ? theirsWhy : mineWhy) + ")";
        return m ? mine : theirs;
    }
    Record merged = join(*b, *m, *t);
    if (merged == *t) return theirs;
    if (merged == *m) return mine;
    return svc::CloudValue(encode(merged));
}

}  // namespace

// `out` starts empty and each list is joined on its own, so a list added to InventorySave is lost
// in a merge until it gets a line here.
InventorySave MergeInventory(const InventorySave& base, const InventorySave& mine, const InventorySave& theirs) {
    InventorySave out;
    out.IngredientInventory =
        MergeItems(base.IngredientInventory, mine.IngredientInventory, theirs.IngredientInventory);
    out.PotionInventory = MergePotions(base.PotionInventory, mine.PotionInventory, theirs.PotionInventory);
    out.SpellShardInventory =
        MergeItems(base.SpellShardInventory, mine.SpellShardInventory, theirs.SpellShardInventory);
    out.FamiliarInventory = MergeItems(base.FamiliarInventory, mine.FamiliarInventory, theirs.FamiliarInventory);
    out.KnownPotions = Union(mine.KnownPotions, theirs.KnownPotions);
    return out;
}

SpellSave MergeSpells(const SpellSave& base, const SpellSave& mine, const SpellSave& theirs, bool theirsIsLater) {
    SpellSave out;
    // Positions, not pointers, because push_back may move the entries. The first entry of an id
    // fixes its place in the list and later ones can only raise its level: 2 here and 5 in the
    // cloud give 5.
    std::map<std::string, size_t> at;
    for (const auto* list : {&mine.spells, &theirs.spells})
        for (const SpellSaveData& s : *list) {
            auto it = at.find(s.id);
            if (it == at.end()) {
                at.emplace(s.id, out.spells.size());
                out.spells.push_back(s);
            } else {
                int32_t& level = out.spells[it->second].level;
                level = std::max(level, s.level);
            }
        }
    // A side equal to the base has not changed its book, so the other's is taken whole; two books
    // are never mixed spell by spell.
    if (mine.PreparedSpells == base.PreparedSpells)
        out.PreparedSpells = theirs.PreparedSpells;
    else if (theirs.PreparedSpells == base.PreparedSpells)
        out.PreparedSpells = mine.PreparedSpells;
    else
        out.PreparedSpells = theirsIsLater ? theirs.PreparedSpells : mine.PreparedSpells;
    return out;
}

// Stages are matched by index, and the shorter list counts as locked past its end: {true, false}
// with {false, false, true} gives {true, false, true}.
EndlessModeUnlock MergeEndlessUnlocks(const EndlessModeUnlock& mine, const EndlessModeUnlock& theirs) {
    EndlessModeUnlock out;
    out.UnlockedStages.resize(std::max(mine.UnlockedStages.size(), theirs.UnlockedStages.size()), false);
    for (const auto* side : {&mine, &theirs})
        for (size_t i = 0; i < side->UnlockedStages.size(); ++i)
            if (side->UnlockedStages[i]) out.UnlockedStages[i] = true;
    return out;
}

int32_t MergeCount(int32_t base, int32_t mine, int32_t theirs) {
    // A side already below 0 lowers the floor to its own value. From base 10, 3 and 2 make -5,
    // held at 0; -2 and 3 make -9, held at -2.
    const int64_t low = std::min<int64_t>({0, mine, theirs});
    return static_cast<int32_t>(Clamped(int64_t{mine} + theirs - base, low));
}

std::optional<svc::CloudValue> MergeStoredInventory(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                    const svc::CloudValue& theirs, bool /*theirsIsLater*/,
                                                    std::string* unjoined) {
    return MergeStored<InventorySave>(
        "Inventory", base, mine, theirs, unjoined,
        [](const std::string& text, std::string* why) { return DecodeInventorySave(text, why); },
        [](const InventorySave& save) { return EncodeInventorySave(save); },
        [](const InventorySave& b, const InventorySave& m, const InventorySave& t) { return MergeInventory(b, m, t); });
}

std::optional<svc::CloudValue> MergeStoredSpells(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                 const svc::CloudValue& theirs, bool theirsIsLater,
                                                 std::string* unjoined) {
    return MergeStored<SpellSave>(
        "UnlockedSpells", base, mine, theirs, unjoined,
        [](const std::string& text, std::string* why) { return DecodeSpellSave(text, why); },
        [](const SpellSave& save) { return EncodeSpellSave(save); },
        [theirsIsLater](const SpellSave& b, const SpellSave& m, const SpellSave& t) {
            return MergeSpells(b, m, t, theirsIsLater);
        });
}

std::optional<svc::CloudValue> MergeStoredEndlessUnlocks(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                         const svc::CloudValue& theirs, bool /*theirsIsLater*/,
                                                         std::string* unjoined) {
    // The join ignores the base, but MergeStored still decodes it, so an unreadable base gives
    // nullopt here too.
    return MergeStored<EndlessModeUnlock>(
        "DungeonsUnlocked", base, mine, theirs, unjoined,
        [](const std::string& text, std::string* why) { return DecodeEndlessModeUnlock(text, why); },
        [](const EndlessModeUnlock& unlock) { return EncodeEndlessModeUnlock(unlock); },
        [](const EndlessModeUnlock&, const EndlessModeUnlock& m, const EndlessModeUnlock& t) {
            return MergeEndlessUnlocks(m, t);
        });
}

std::optional<svc::CloudValue> MergeStoredCount(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                const svc::CloudValue& theirs, bool /*theirsIsLater*/,
                                                std::string* /*unjoined*/) {
    const auto *b = std::get_if<int32_t>(&base), *m = std::get_if<int32_t>(&mine), *t = std::get_if<int32_t>(&theirs);
    if (!b || !m || !t) return std::nullopt;
    return svc::CloudValue(MergeCount(*b, *m, *t));
}

// Takes the larger side whatever the base was, so a value lowered on one side comes back from the
// other.
std::optional<svc::CloudValue> MergeStoredHighest(const svc::CloudValue& /*base*/, const svc::CloudValue& mine,
                                                  const svc::CloudValue& theirs, bool /*theirsIsLater*/,
                                                  std::string* /*unjoined*/) {
    const auto *m = std::get_if<int32_t>(&mine), *t = std::get_if<int32_t>(&theirs);
    if (!m || !t) return std::nullopt;
    return svc::CloudValue(std::max(*m, *t));
}

}  // namespace recordmerge
