// A sound reference: the name of a sound recipe in the content (synth parameters) that frontends render.
// Records hold `const AudioClip*` into the content's asset store; nullptr is "no sound".
#pragma once

#include <string>

namespace eng {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds, from the recipe
};

}  // namespace eng
