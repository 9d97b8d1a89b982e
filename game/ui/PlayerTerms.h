// Words of the game the player meets before any station explains them, said the same way wherever they appear.
// Each is a fixed text; a screen that shows the word where it is first seen shows its explanation there too.
#pragma once

namespace playerterms {

inline constexpr const char* kAlternaExplained =
    "Alterna stands in for an ingredient you lack when you brew a recipe you know: one alterna for each missing "
    "ingredient. The shop sells it.";

}  // namespace playerterms
