// Builds the spell station's two screens on a tower canvas (reference 1080 x 1920, portrait): the spell book
// preparation and spell-shard crafting. What the player reads sits at the top, the book's pages and the main
// action in the thumb's reach at the bottom. The screen object is returned enabled, its lists already built.
#pragma once

namespace eng {
class GameObject;
class World;
}  // namespace eng
class ContentDatabase;

namespace spellscreens {

// Object names that scripts and tests press.
constexpr const char* kPrepScreen = "SpellPrepScreen";
constexpr const char* kCraftingScreen = "SpellCraftingScreen";
constexpr const char* kSlotPrefix = "SpellBookSlot";  // SpellBookSlot0 .. SpellBookSlot3
// The list entries are named by SpellPrepUIManager: "KnownSpell <spell>", its toggle "PrepareSpell <spell>",
// and "SpellShard <shard item>".
constexpr const char* kUnlockButton = "SpellShardUnlockButton";
constexpr const char* kRewardClose = "RewardClose";

}  // namespace spellscreens

eng::GameObject* BuildSpellPrepScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
eng::GameObject* BuildSpellCraftingScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
