// The game's colours as SDL takes them: each channel clamped to 0..1 and rounded to a byte.
#pragma once

#include <SDL.h>

#include <cmath>

#include "engine/Math.h"

namespace plat {

inline Uint8 ColourByte(float v) { return static_cast<Uint8>(std::lround(eng::Clamp01(v) * 255.0f)); }

inline SDL_Color ToSdl(eng::Color c) { return {ColourByte(c.r), ColourByte(c.g), ColourByte(c.b), ColourByte(c.a)}; }

}  // namespace plat
