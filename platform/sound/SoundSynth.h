// Turns a sound recipe (waveform, frequency sweep, vibrato, attack and release, optional note sequence) into
// mono samples. Deterministic: the same recipe always gives the same samples, noise included.
#pragma once

#include <vector>

#include "game/catalogue/content/ContentDefinitions.h"

namespace plat {

class SoundSynth {
public:
    // Samples in -1..1 at `sampleRate`; a recipe of no length gives none. A note sequence plays each note for
    // `noteLength` with its own envelope, so a looping tune joins up without a click.
    static std::vector<float> Render(const SoundRecipe& recipe, int sampleRate);
    // Seconds the recipe lasts: the notes' total when it has notes, else its duration.
    static float Length(const SoundRecipe& recipe);
};

}  // namespace plat
