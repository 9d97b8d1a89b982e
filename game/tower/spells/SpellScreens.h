// Builds the spell station's two screens on a tower canvas (reference 1080 x 1920, portrait): the spell book
// preparation and spell-shard crafting. What the player reads sits at the top, the book's pages and the main
// action in the thumb's reach at the bottom. The screen object is returned enabled, its lists already built.
#pragma once

#include <string>

#include "game/ui/WidgetParts.h"

namespace eng {
class GameObject;
class Text;
class World;
}  // namespace eng
class ContentDatabase;
class RuneDiagram;

namespace spellscreens {

// Object names that scripts and tests press.
constexpr const char* kPrepScreen = "SpellPrepScreen";
constexpr const char* kCraftingScreen = "SpellCraftingScreen";
constexpr const char* kSlotPrefix = "SpellBookSlot";  // SpellBookSlot0 .. SpellBookSlot3
// The list entries are named by SpellPrepUIManager: "KnownSpell <spell>", its toggle "PrepareSpell <spell>",
// and "SpellShard <shard item>".
constexpr const char* kUnlockButton = "SpellShardUnlockButton";
constexpr const char* kRewardClose = "RewardClose";
constexpr const char* kAttuneButton = "AttuneSpell";  // in the description panel: attunes the spell shown

// A screen of the station: a backing that takes every touch and a title band; returned inactive, to be filled.
// `titleText`, when given, receives the title's text.
eng::GameObject* Screen(eng::World& w, const char* name, eng::GameObject* canvas, const std::string& title,
                        eng::Text** titleText = nullptr);
// A spell's rune as the finger draws it, on a slate frame, with its start ring.
RuneDiagram& Rune(eng::World& w, const std::string& name, eng::GameObject* parent, const widgets::Place& place,
                  float stroke, const ContentDatabase& content);

}  // namespace spellscreens

eng::GameObject* BuildSpellPrepScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
eng::GameObject* BuildSpellCraftingScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
