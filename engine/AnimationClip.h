// One animation's timing as the game sees it: a length, whether it loops, and named events along it.
// The pictures themselves belong to the frontend, which draws the clip named here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace eng {

// At `time` seconds into the clip the animator calls `functionName` on its object's event receivers.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;  // in time order

    // {"name", "length", "loop", "events": [{"time", "function"}]}. Bad fields are logged against `where`
    // and replaced by safe values; nullopt only when the entry is not an object.
    static std::optional<AnimationClip> FromJson(const Json& j, const std::string& where);
};

}  // namespace eng
