#include "game/runtime/SceneNames.h"
