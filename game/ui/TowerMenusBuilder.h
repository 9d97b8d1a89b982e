// Builds the tower's shell of menus for the tower scene: the player panel along the top, the rename panel with
// its on-screen keys, the store review panel, the shared dialog, the tutorial's speech panel and the loading
// cover, each a canvas of its own above the tower's screens. Also the inventory and player screens that the tower
// opens by name. Controls carry stable names ("PlayerPanelButton", "InventoryButton", "Key_A".."Key_Z",
// "Key_Space", "Key_Back", "RenameConfirm", "ReviewRate", "ReviewLater", "DialogYes", "DialogNo", "TutorialNext",
// "TutorialBack", "InventoryTab0".."2").
#pragma once

class ContentDatabase;
class GameUIManager;
namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace towermenus {

// Sort orders of the shell's canvases: the screens of the stations lie below all of them.
inline constexpr int kPlayerPanelOrder = 10;
inline constexpr int kTutorialOrder = 30;
inline constexpr int kRenameOrder = 40;
inline constexpr int kReviewOrder = 42;
inline constexpr int kDialogOrder = 45;
inline constexpr int kLoadingOrder = 100;

// Returns the player panel's manager; the tutorial runner, dialog and loading cover are found as singletons.
// The panel's controls open the tower's "player" and "inventory" screens. The review panel becomes the profile's
// `m_ReviewMessage` (where there is a profile), hidden until the profile shows it.
GameUIManager* BuildTowerMenus(eng::World& world, const ContentDatabase& content);

// The shared yes/no dialog alone, on a canvas of its own (a station's tests ask through it as the tower does).
void BuildSharedDialog(eng::World& world);
// Where the speech panel sits: low in the tower, in reach of the thumb; high in a battle, clear of the spell
// book, the belt and the bars the lesson points at.
enum class SpeechPanelPlace { kLow, kHigh };
// The tutorial runner with its speech panel ("TutorialNext", "TutorialBack"), a canvas of its own; the tower's
// menus build one and so does the dungeon, whose first room plays the first battle's tutorial.
void BuildTutorialPanel(eng::World& world, const ContentDatabase& content,
                        SpeechPanelPlace place = SpeechPanelPlace::kLow);

// The inventory screen under `canvas` (its InventoryUIManager shows the ingredients as it is enabled).
eng::GameObject* BuildInventoryScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
// The player's card under `canvas`: name, crystals, stamina, alterna, map fragments and the rename control.
eng::GameObject* BuildPlayerScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
// The player's card with the rename panel open over it.
eng::GameObject* BuildRenameScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

}  // namespace towermenus
