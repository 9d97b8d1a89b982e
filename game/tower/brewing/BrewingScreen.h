// Builds the tower screen "brewing" under a canvas: the cauldron with its two slots, the held ingredients along the
// bottom, the brew's outcome, the recipe list and the quick brew's question, all wired to a new BrewingManager on
// the screen's root. Controls carry the names BrewingManager gives them ("Ingredient_<ItemName>", "BrewButton", ...).
#pragma once

class ContentDatabase;
namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace brewingscreen {

eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

}  // namespace brewingscreen
