/*
 * Reaches the current world's settings, so a world must exist first.
 */
#include "engine/RenderSettings.h"

#include "engine/World.h"

namespace eng {

RenderSettings& RenderSettings::Current() { return World::Current().renderSettings; }

}  // namespace eng
