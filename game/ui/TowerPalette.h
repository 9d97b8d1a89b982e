// The tower's warm palette, shared by every station so the screens read as one room: dark wood behind,
// parchment for what is read, ink on parchment, gold for titles, amber for what is pressed.
#pragma once

#include "engine/Math.h"

namespace palette {

inline const eng::Color kBacking{0.13f, 0.085f, 0.06f, 1};      // a station's panel
inline const eng::Color kBackingBand{0.23f, 0.145f, 0.09f, 1};  // a band across the panel
inline const eng::Color kWood{0.36f, 0.24f, 0.15f, 1};          // shelves and list entries
// Light enough to read as a window into the panel, not as a panel of its own.
inline const eng::Color kListShade{0, 0, 0, 0.35f};
inline const eng::Color kParchment{0.96f, 0.9f, 0.76f, 1};
inline const eng::Color kInk{0.2f, 0.12f, 0.06f, 1};
inline const eng::Color kPale{0.98f, 0.93f, 0.83f, 1};  // text on the dark panel
inline const eng::Color kGold{1.0f, 0.83f, 0.5f, 1};
inline const eng::Color kButton{0.78f, 0.55f, 0.2f, 1};

}  // namespace palette
