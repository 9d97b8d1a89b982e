// Builds the spell book's attune screen on a tower canvas (reference 1080 x 1920, portrait): the rune as the guide
// draws it at the top, the pad the player draws on in the middle, the three kept drawings with how well each reads,
// and "Forget attunement" and the way back to the book in the thumb's reach at the bottom.
#pragma once

namespace eng {
class GameObject;
class World;
}  // namespace eng
class ContentDatabase;

namespace attunescreen {

// Object names that scripts and tests press.
constexpr const char* kScreen = "AttuneScreen";
constexpr const char* kPad = "AttunePad";
constexpr const char* kForgetButton = "ForgetAttunement";
constexpr const char* kBackButton = "AttuneBack";

}  // namespace attunescreen

eng::GameObject* BuildAttuneScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
