// Builds the tower screen "map" under a canvas: the scroll of dungeon cards, wired to the tower's MapUIManager
// (or, with no tower behind it, to one of its own on the screen). The card templates are made once per manager.
#pragma once

class ContentDatabase;
namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace mapscreen {

eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

}  // namespace mapscreen
