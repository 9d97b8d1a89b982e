// Clips its children to its own rectangle: they are drawn, and take touches, only inside it.
// Nested masks clip to the overlap of their rectangles.
#pragma once

#include "engine/Component.h"

namespace eng {

class RectMask final : public ComponentBase<RectMask> {};

}  // namespace eng
