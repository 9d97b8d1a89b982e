// Builds the combat screen's widget tree for the dungeon scene: a portrait canvas (1080 x 1920 reference units)
// holding the bars, slots, name plate, overlay, guide, help text and timers, wired into a HUD. Buttons carry
// stable names ("SpellSlot0".."SpellSlot3", "PotionSlot0".."PotionSlot2", "SkipButton") for tools and the game.
#pragma once

namespace eng {
class World;
}
class ContentDatabase;
class HUD;

// The HUD is initialised before it returns; the spell slots already toggle the guide and the skip control
// already skips the room. Potion slots get their listeners from the player wizard's belt. The content gives the
// pictures (the magic crystal); without it they are plain shapes.
HUD* BuildHud(eng::World& world, const ContentDatabase* content = nullptr);
