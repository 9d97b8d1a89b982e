// The "Boss" room's event: shows the dungeon's boss shard; using it spends the shard and calls up the boss.
// It can be used once: the shard is spent a single time however often the control is pressed.
#pragma once

#include <memory>

#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/catalogue/InventoryItem.h"
#include "game/combat/Entity.h"
#include "game/runtime/UThread.h"

class BossAltar : public eng::ComponentBase<BossAltar, Entity> {
public:
    eng::Ref<eng::Image> BossShardIcon;
    eng::Ref<eng::Button> summonButton;  // the altar's own control; pressing it calls SummonBoss

    void Setup(const std::shared_ptr<InventoryItem>& shard);
    void SummonBoss();
    bool summoned() const { return summoned_; }

    void Awake() override;
    void Start() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    bool summoned_ = false;
};
