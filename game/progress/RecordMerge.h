// How two devices' games are joined, variable by variable, against the value both last held: held counts add
// the changes each side made, spells keep the higher level, recipes, unlocks and the learned spells are the
// union, and the spell book is the later write. Nothing either side earned is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/catalogue/EndlessModeUnlock.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/SpellSave.h"
#include "services/CloudRecords.h"

namespace recordmerge {

// Per item and per potion (a potion is one held copy, known by all its stored fields): base plus both sides'
// changes, never below 0 nor past the count's limit. Learned recipes are the union. Entries keep this device's
// order, the cloud's new ones after them.
InventorySave MergeInventory(const InventorySave& base, const InventorySave& mine, const InventorySave& theirs);
// Learned spells: the union, each at the higher level. The book: the side that changed it, or the later write
// when both did.
SpellSave MergeSpells(const SpellSave& base, const SpellSave& mine, const SpellSave& theirs, bool theirsIsLater);
// A stage is unlocked when either side unlocked it.
EndlessModeUnlock MergeEndlessUnlocks(const EndlessModeUnlock& mine, const EndlessModeUnlock& theirs);
// Base plus both sides' changes, held within the 32-bit range and, unless a side already was, not below 0.
int32_t MergeCount(int32_t base, int32_t mine, int32_t theirs);

// The cloud save service's merges of the stored values ("Inventory", "UnlockedSpells", "DungeonsUnlocked", and
// the counts and unlocks kept as whole numbers). A side that does not decode is not joined: the other is kept
// whole and `unjoined` says why; a base that does not decode leaves nothing to join against (nullopt).
std::optional<svc::CloudValue> MergeStoredInventory(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                    const svc::CloudValue& theirs, bool theirsIsLater,
                                                    std::string* unjoined);
std::optional<svc::CloudValue> MergeStoredSpells(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                 const svc::CloudValue& theirs, bool theirsIsLater,
                                                 std::string* unjoined);
std::optional<svc::CloudValue> MergeStoredEndlessUnlocks(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                         const svc::CloudValue& theirs, bool theirsIsLater,
                                                         std::string* unjoined);
std::optional<svc::CloudValue> MergeStoredCount(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                const svc::CloudValue& theirs, bool theirsIsLater,
                                                std::string* unjoined);
std::optional<svc::CloudValue> MergeStoredHighest(const svc::CloudValue& base, const svc::CloudValue& mine,
                                                  const svc::CloudValue& theirs, bool theirsIsLater,
                                                  std::string* unjoined);

}  // namespace recordmerge
