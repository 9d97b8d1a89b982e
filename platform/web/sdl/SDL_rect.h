// SDL's rectangle header, as the shared drawer includes it: the browser's subset keeps it in SDL.h.
#pragma once

#include "SDL.h"
