// Builds the tower screen "potions" under a canvas: the three belt positions across the top, the held potions
// with their prepare toggles, and the finishing button, all wired to a new PreparePotionUI on the screen's root.
// Controls carry the names PreparePotionUI gives them ("PotionBeltSlot<i>", "PreparePotion<i>", "FinishSelection").
#pragma once

class ContentDatabase;
namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace potionsscreen {

eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

}  // namespace potionsscreen
