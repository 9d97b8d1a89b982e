/*
 * Chooses between leading the player to the spell station and running the profile's review check.
 * Start decides at once when the save is already read; otherwise a task polls until it is, and
 * both routes end in ShowSpellShardUnlocks.
 */
#include "game/tower/spells/SpellShardVerificationManager.h"

#include "engine/Log.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/UThread.h"

namespace {

// A missing profile counts as read, so the wait cannot hang on it; later uses of the profile are
// null-checked for that reason.
bool SaveRead() {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    return !profile || profile->IsInitialized;
}

}  // namespace

void SpellShardVerificationManager::Start() {
    if (SaveRead()) return ShowSpellShardUnlocks();
    eng::Ref<SpellShardVerificationManager> self = this;
    waitTask_ = UThread::StartThread(
        [self](UThread& task) {
            SpellShardVerificationManager* manager = self.get();
            if (!manager) return task.End();
            if (!SaveRead()) return;
            // Ended before the check, so the task does not come round and run it a second time.
            task.End();
            manager->ShowSpellShardUnlocks();
        },
        "Spell Shard Check");
}

void SpellShardVerificationManager::OnDestroy() { waitTask_.End(); }

void SpellShardVerificationManager::ShowSpellShardUnlocks() {
    checked_ = true;
    InventoryManager* inventory = InventoryManager::Instance();
    PlayerDataManager* profile = PlayerDataManager::Instance();
    const bool holdsShards = inventory && !inventory->InventoryData.SpellShardInventory.empty();
    // Holding no shards, or having crafting already initialised, leads to the review check
    // instead.
    if (!holdsShards || CloudVariables::SpellCraftingInitialized()) {
        if (profile) profile->VerifyReview();
        return;
    }
    if (profile && profile->hooks.NavigateToSpell)
        profile->hooks.NavigateToSpell();
    else
        eng::LogInfo("spell crafting: no tower navigation to lead the new crafter to the spell station");
}
