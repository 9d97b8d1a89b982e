// A damage multiplier for one element on the player; the first entry matching an element applies.
#pragma once

#include "game/catalogue/Element.h"

struct PotionBuff {
    Element element = Element::Arcane;
    float Modifier = 1.0f;
};
