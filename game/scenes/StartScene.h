// The start scene: the start-up object and the objects that live until the application ends (catalogue,
// profile, inventory, spell collection, developer save file, advertising manager), each carrying the keep-alive
// component.
// Its data come from the content's settings; it names the tower scene as the scene to load.
#pragma once

namespace eng {
class World;
}
class ContentDatabase;

// Builds the scene's objects into `world` from `content`, which must outlive the world's use of them.
void BuildStartScene(eng::World& world, const ContentDatabase& content);
// Registers the start scene under its name, the advertisement scene, and the tower and dungeon scenes where none
// is registered yet (the tower is a placeholder that starts the next run on a tap).
void RegisterStartScene(eng::World& world, const ContentDatabase& content);
