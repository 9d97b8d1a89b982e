// The journey's player in the tower: on each visit it walks the stations in one order and does at each what a
// thrifty apprentice would, through the same finger as the dungeon's RunBot (touches on buttons, drags, typed
// text), reading only what the screens and the inventory show. Its rules, in the order of a visit:
//  - Lessons first: any master's line is read and "TutorialNext" pressed; a name asked for is typed and confirmed;
//    rewards, packs, the review question and advertisements are closed as they come.
//  - Brewing: every learned recipe whose two ingredients are held, what the belt wants most first, is brewed (at most
//    `kBrewsPerVisit`); then one pair of held ingredients never tried together goes into the cauldron, since
//    that is how a player finds recipes.
//  - Crafting: every shard is tapped; where the station offers to learn or upgrade, it does.
//  - Spells: the book is Shield and the three learned spells with the most damage per magic point against the
//    dungeon it will enter next (its enemies and, counted twice, its boss).
//  - Shop: while the crystals keep `kReserve` back it buys, in this order: a healer's kit when it holds fewer
//    than two healing potions, a map fragment at the exchange while the next dungeon wants more than it holds, a
//    familiar while it has none (it finds more in bosses' hoards), a shard coffer or pouch, an herb satchel.
//  - Map: it unlocks the next dungeon when it can, sets out for the newest unlocked one, fills the belt (healing
//    first, one revive in the second healing place, then a potion for the boss: its ward, flowing magic, a might)
//    and watches the advertisement when stamina asks for one.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/RunBot.h"

class ContentDatabase;
class DungeonSet;
class Potion;

namespace app {

class JourneyBot {
public:
    static constexpr int kBrewsPerVisit = 6;
    static constexpr int kReserve = 60;  // crystals kept back from the shop

    JourneyBot(eng::World& world, RunBot& finger, const ContentDatabase& content, std::string name);

    // Decides the tower's next gesture when the finger is free; call before each frame in the tower.
    void Decide();
    // A new visit to the tower: the stations are walked again from the first.
    void NewVisit();
    // The dungeon the next run goes to: the newest one unlocked.
    std::shared_ptr<DungeonSet> Target() const;

private:
    enum class Step { Brewing, Crafting, Spells, Shop, Map, Done };
    bool Overlays();
    bool Walk(const char* station);
    bool Brew();
    bool Craft();
    bool PrepareSpells();
    bool Shop();
    bool Map();
    bool FillBelt();
    // How much the belt wants a potion for the next run: healing and a revive above all, then the boss's ward.
    float BeltWorth(const Potion& potion) const;
    int Held(const std::string& item) const;
    int HealingPotions() const;
    std::vector<std::string> WantedBook() const;
    float SpellWorth(const std::string& spell, const DungeonSet& set) const;
    bool Buy(const std::string& productId);
    // One queued gesture: "press" (waits for the button), "maybe" (presses it if shown, else goes on), "drag",
    // "wait".
    struct Act {
        std::string kind;
        std::string a;
        std::string b;
        long frames = 0;
    };
    static Act Press(const std::string& name);
    static Act Maybe(const std::string& name);
    static Act Slide(const std::string& from, const std::string& to);
    static Act Pause(long frames);
    bool RunPlan();
    bool Reveal(const std::string& name);
    void Plan(std::initializer_list<Act> acts);
    std::deque<Act> plan_;
    int tries_ = 0;

    eng::World& world_;
    RunBot& finger_;
    const ContentDatabase& content_;
    std::string name_;
    Step step_ = Step::Brewing;
    bool named_ = false;
    long lineSeen_ = -1;
    int brews_ = 0;
    bool experimented_ = false;
    std::set<std::string> triedPairs_;
    std::set<std::string> shardsTapped_;
    std::vector<std::string> bookPlan_;
    size_t bookStep_ = 0;
    bool bookCleared_ = false;
    std::string buying_;
    int bought_ = 0;
    bool beltFilled_ = false;
};

}  // namespace app
