/*
 * Swaps clips by name: FromJson fills a map keyed by the original clip's name, and Resolve looks a
 * clip up in it each time one is needed.
 */
#include "engine/AnimatorOverrideController.h"

#include "engine/Log.h"

namespace eng {

const AnimationClip& AnimatorOverrideController::Resolve(const AnimationClip& original) const {
    // One step only: with A mapped to B and B to C, A gives B. Clips sharing a name are all
    // replaced alike.
    auto it = clips.find(original.name);
    return it == clips.end() ? original : it->second;
}

AnimatorOverrideController AnimatorOverrideController::FromJson(const Json& j, const std::string& source) {
    AnimatorOverrideController o;
    if (!j.is_object()) {
        LogWarning(source + ": an animation override set must be an object; it replaces nothing");
        return o;
    }
    if (j.contains("name") && j["name"].is_string()) o.name = j["name"].get<std::string>();
    if (!j.contains("clips")) return o;
    if (!j["clips"].is_object()) {
        LogWarning(source + ": \"clips\" must map original clip names to clips; it replaces nothing");
        return o;
    }
    for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it)
        if (auto clip = AnimationClip::FromJson(it.value(), source + " clip \"" + it.key() + "\""))
            o.clips[it.key()] = *clip;
    return o;
}

}  // namespace eng
