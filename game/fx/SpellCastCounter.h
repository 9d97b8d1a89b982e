// What the bloom's cast flare reads of the scene's player each frame: how many spells have taken effect so far. The
// player wizard implements it; a scene without one never flares.
#pragma once

class SpellCastCounter {
public:
    virtual ~SpellCastCounter() = default;
    virtual long SpellsCast() const = 0;
};
