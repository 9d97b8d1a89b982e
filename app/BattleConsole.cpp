/*
 * Turns changes in the world into console lines by comparing it with what the previous call to
 * Watch remembered. The player's trace count and missile count are compared first, then the
 * enemies' health, and the remembered values are replaced as it goes.
 */
#include "app/BattleConsole.h"

#include <vector>

#include "engine/World.h"
#include "game/catalogue/Spell.h"
#include "game/combat/Enemy.h"
#include "game/combat/PlayerWizard.h"

namespace app {

namespace {

const char* KindName(PlayerWizard::TraceOutcome::Kind kind) {
    switch (kind) {
        case PlayerWizard::TraceOutcome::Kind::Dropped:
            return "dropped";
        case PlayerWizard::TraceOutcome::Kind::Failed:
            return "failed";
        case PlayerWizard::TraceOutcome::Kind::LowMagic:
            return "low magic";
        case PlayerWizard::TraceOutcome::Kind::Cast:
            return "cast";
        default:
            return "none";
    }
}

}  // namespace

void BattleConsole::Watch(const eng::World& world) {
    std::vector<PlayerWizard*> players;
    world.FindAll<PlayerWizard>(players);
    if (!players.empty()) {
        const PlayerWizard& p = *players.front();
        // The count tells a new trace from an old one still stored in `lastTrace`, even when both
        // have the same outcome.
        if (p.lastTrace.count > traces_) {
            traces_ = p.lastTrace.count;
            out_ << "battle: rune " << KindName(p.lastTrace.kind);
            if (p.lastTrace.spell) out_ << " " << p.lastTrace.spell->name;
            out_ << std::endl;
        }
        if (p.activeMissiles.size() > missiles_) out_ << "battle: missile launched" << std::endl;
        missiles_ = p.activeMissiles.size();
    } else {
        // Starting over at 0 lets the first trace of a later player, with count 1, be reported
        // again.
        traces_ = 0;
        missiles_ = 0;
    }
    std::vector<Enemy*> enemies;
    world.FindAll<Enemy>(enemies);
    // Built afresh so that enemies no longer in the world drop out. An enemy seen for the first
    // time has no earlier health to compare and prints nothing.
    std::map<const void*, float> seen;
    for (const Enemy* e : enemies) {
        auto it = health_.find(e);
        if (it != health_.end() && e->health < it->second)
            out_ << "battle: enemy hit, health " << e->health << std::endl;
        seen[e] = e->health;
    }
    health_.swap(seen);
}

}  // namespace app
