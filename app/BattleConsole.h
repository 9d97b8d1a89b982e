// Writes one console line for each thing a watcher of the phone build's page wants to see in a battle: a rune cast
// (or failed), a missile launched, the enemy hit. Reads the world only; the browser test reads these lines.
#pragma once

#include <map>
#include <ostream>

namespace eng {
class World;
}

namespace app {

class BattleConsole {
public:
    explicit BattleConsole(std::ostream& out) : out_(out) {}
    // Called after each frame's step.
    void Watch(const eng::World& world);

private:
    std::ostream& out_;
    long traces_ = 0;
    size_t missiles_ = 0;
    std::map<const void*, float> health_;  // by enemy, compared only
};

}  // namespace app
