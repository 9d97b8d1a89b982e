// The settings screen the tower's gear opens, and the battle's pause, which shows the same rows over the held
// battle with a "Resume" control ("ResumeButton"). Both are anchored to the screen's edges, so they fit every
// phone shape.
#pragma once

#include <functional>

class ContentDatabase;
namespace eng {
class GameObject;
class World;
}  // namespace eng

class SettingsScreen {
public:
    // The tower's screen under `canvas` (a row of the tower's screen table).
    static eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
    // The gear that opens the settings ("SettingsButton"): hung from the left end of the tower's top `bar`, clear
    // of its counters and of the stations' panel on the right, a thumb's size on every phone.
    static void BuildGear(eng::World& world, eng::GameObject* bar, std::function<void()> open);
    // The pause under `canvas`, hidden; its Resume control calls `resume`.
    static eng::GameObject* BuildPause(eng::World& world, eng::GameObject* canvas, std::function<void()> resume);
};
