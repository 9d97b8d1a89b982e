// At every tower start: a player who holds spell shards and has never crafted is led to the spell station;
// anyone else may be asked for a store review. Waits for the player's save to be read, as both answers
// depend on it and the tower can open before the load has run.
#pragma once

#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"

class SpellShardVerificationManager : public Singleton<SpellShardVerificationManager> {
public:
    void Start() override;
    void OnDestroy() override;

    void ShowSpellShardUnlocks();

    bool checked() const { return checked_; }

private:
    bool checked_ = false;
    TaskRef waitTask_;
};
