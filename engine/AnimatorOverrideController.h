// A replacement clip set for an animator: clips named here take the place of the controller's clips of the
// same name, while states, transitions and state names stay (an enemy swapping its idle animations).
#pragma once

#include <map>
#include <string>

#include "engine/AnimationClip.h"
#include "engine/Json.h"

namespace eng {

struct AnimatorOverrideController {
    std::string name;
    std::map<std::string, AnimationClip> clips;  // original clip name -> the clip played instead

    // The clip to play for `original`: its replacement, or `original` itself.
    const AnimationClip& Resolve(const AnimationClip& original) const;

    // {"name", "clips": {"original clip name": {clip}}}; bad entries are logged against `source` and left out.
    static AnimatorOverrideController FromJson(const Json& j, const std::string& source);
};

}  // namespace eng
