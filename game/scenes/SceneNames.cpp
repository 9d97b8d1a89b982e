#include "game/scenes/SceneNames.h"
