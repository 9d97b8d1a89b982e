/*
 * Runs the boss room's altar from waking to the one press that calls the boss. Waking wires the
 * button, starting shows the run's shard and makes the room skippable, and the press spends the
 * shard and withdraws the skip before the run is told. The run is looked up afresh at each use, so
 * an altar without one still works.
 */
#include "game/combat/BossAltar.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/BattleRun.h"
#include "game/progress/InventoryManager.h"
#include "game/runtime/Implementer.h"
#include "game/runtime/OwnerGuard.h"
#include "game/ui/hud/HUD.h"

void BossAltar::Awake() {
    Entity::Awake();
    // Wired on the live copy only: a listener on the template would call the template's altar.
    if (eng::Button* button = summonButton.get()) {
        button->onClick.AddListener(IfOwnerLives(this, &BossAltar::SummonBoss));
    }
}

namespace {

std::shared_ptr<InventoryItem> TheRunsBossShard() {
    const BattleRun* run = Implementer<BattleRun>::Find();
    return run ? run->RunBossShard() : nullptr;
}

}  // namespace

void BossAltar::Start() { Setup(TheRunsBossShard()); }

// The copy's icon and button are mapped from the template's to its own, and a copy of a used altar
// starts unused.
void BossAltar::OnInstantiated(const eng::InstantiateMap& map) {
    Entity::OnInstantiated(map);
    if (eng::Image* icon = BossShardIcon.get()) BossShardIcon = map.MapAs(icon);
    if (eng::Button* button = summonButton.get()) summonButton = map.MapAs(button);
    summoned_ = false;
}

void BossAltar::Setup(const std::shared_ptr<InventoryItem>& shard) {
    if (HUD* hud = HUD::Instance()) hud->SetRoomSkippable(true);
    if (eng::Image* icon = BossShardIcon.get()) icon->sprite = shard ? shard->ItemIcon : nullptr;
}

void BossAltar::SummonBoss() {
    // A second press before the boss arrives would spend a second shard and call a second boss.
    if (summoned_) return;
    // Set before any call goes out, so a press arriving during the calls below is already turned
    // away.
    summoned_ = true;
    // Asked for again, not kept from Setup; without a shard the boss still comes and only a
    // warning is logged.
    std::shared_ptr<InventoryItem> shard = TheRunsBossShard();
    if (shard) {
        if (InventoryManager* inventory = InventoryManager::Instance()) inventory->RemoveFromInventory(shard);
    } else {
        eng::LogWarning("boss altar used without a boss shard of the run");
    }
    if (HUD* hud = HUD::Instance()) hud->SetRoomSkippable(false);
    if (eng::GameObject* effect = deathEffect.get())
        world().Instantiate(*effect, eng::Vec3::Zero(), eng::Quat::Identity());
    if (BattleRun* run = Implementer<BattleRun>::Find()) run->BossSummoned();
}
