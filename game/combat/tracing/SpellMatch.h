// The best candidate of one trace while the book is compared, one spell per frame.
// A later spell replaces it only by scoring strictly higher, so equal scores keep the earlier slot.
#pragma once

#include <memory>

class Spell;

struct SpellMatch {
    std::shared_ptr<Spell> spell;
    float match = -1.0f;
};
