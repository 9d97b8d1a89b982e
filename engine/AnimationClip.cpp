/*
 * Builds a clip from JSON and keeps whatever is usable: a bad length or loop flag logs a warning
 * and leaves the default, and a bad event is dropped on its own. The length is read before the
 * events because event times are checked against it. Sorting comes last, so the list ends up in
 * time order however it was written.
 */
#include "engine/AnimationClip.h"

#include <algorithm>

#include "engine/Log.h"

namespace eng {

std::optional<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& where) {
    if (!j.is_object()) {
        LogWarning(where + ": an animation clip must be an object; skipped");
        return std::nullopt;
    }
    AnimationClip clip;
    if (j.contains("name") && j["name"].is_string()) clip.name = j["name"].get<std::string>();
    if (j.contains("length")) {
        if (j["length"].is_number() && j["length"].get<float>() >= 0)
            clip.length = j["length"].get<float>();
        else
            LogWarning(where + ": \"length\" must be a number of seconds of at least 0; using 1");
    }
    if (j.contains("loop")) {
        if (j["loop"].is_boolean())
            clip.loop = j["loop"].get<bool>();
        else
            LogWarning(where + ": \"loop\" must be true or false; using false");
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) {
            LogWarning(where + ": \"events\" must be a list; no events");
        } else {
            for (size_t i = 0; i < j["events"].size(); ++i) {
                const Json& e = j["events"][i];
                std::string at = where + " event " + std::to_string(i);
                if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
                    !e["function"].is_string() || e["function"].get<std::string>().empty()) {
                    LogWarning(at + ": an event needs a \"time\" number and a \"function\" name; skipped");
                    continue;
                }
                float t = e["time"].get<float>();
                // Both ends count as inside: with length 0.5, an event at 0.5 stays and one at 0.6
                // is dropped. After a bad length the limit is the default of 1.
                if (t < 0 || t > clip.length) {
                    LogWarning(at + ": time " + std::to_string(t) + " lies outside the clip; skipped");
                    continue;
                }
                clip.events.push_back({t, e["function"].get<std::string>()});
            }
        }
    }
    // Stable, so events at the same time keep their listed order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

}  // namespace eng
