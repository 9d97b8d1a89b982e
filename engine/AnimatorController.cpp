/*
 * Holds the lookups an animator needs and builds a controller from JSON. States are read first,
 * because the default state and each transition target are checked against them by name. Bad
 * entries are logged and left out one by one, so the rest still loads. States are referred to by
 * index into `states`, with -1 for none.
 */
#include "engine/AnimatorController.h"

#include "engine/Log.h"

namespace eng {

bool AnimatorCondition::Holds(float value) const {
    switch (mode) {
        case Mode::Greater:
            return value > threshold;
        case Mode::Less:
            return value < threshold;
        case Mode::Equals:
            // Exact comparison, without tolerance: 2 equals a threshold of 2, but 2.001 does not.
            // It suits whole numbers set by code better than values that build up over frames.
            return value == threshold;
        case Mode::NotEqual:
            return value != threshold;
    }
    return false;
}

int AnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Resolved at each call, so an unknown defaultState may stay in the controller: with states "Idle"
// and "Walk" and a default of "Run", the result is 0, "Idle".
int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) return -1;
    int i = FindState(defaultState);
    return i >= 0 ? i : 0;
}

namespace {

// Matches the whole word, case included; `out` is left untouched when nothing matches.
bool ParseMode(const std::string& s, AnimatorCondition::Mode& out) {
    static const std::pair<const char*, AnimatorCondition::Mode> kModes[] = {
        {"greater", AnimatorCondition::Mode::Greater},
        {"less", AnimatorCondition::Mode::Less},
        {"equals", AnimatorCondition::Mode::Equals},
        {"notEqual", AnimatorCondition::Mode::NotEqual}};
    for (auto& [name, mode] : kModes)
        if (s == name) {
            out = mode;
            return true;
        }
    return false;
}

void ReadStates(const Json& j, const std::string& source, AnimatorController& c) {
    if (!j.contains("states")) return;
    if (!j["states"].is_array()) {
        LogWarning(source + ": \"states\" must be a list");
        return;
    }
    for (size_t i = 0; i < j["states"].size(); ++i) {
        const Json& s = j["states"][i];
        // The number is the position in the JSON list, which runs ahead of the index in c.states
        // once an entry has been skipped.
        std::string where = source + " state " + std::to_string(i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
            LogWarning(where + ": a state needs a \"name\"; skipped");
            continue;
        }
        AnimatorState state;
        state.name = s["name"].get<std::string>();
        // Names must be unique because FindState returns the first match and a second state could
        // never be reached; the first one listed wins.
        if (c.FindState(state.name) >= 0) {
            LogWarning(where + ": a second state named \"" + state.name + "\"; skipped");
            continue;
        }
        // Without a usable clip the state is kept with the default one, unnamed, one second long
        // and not looping, so transitions to it still work.
        if (s.contains("clip"))
            if (auto clip = AnimationClip::FromJson(s["clip"], where + " (" + state.name + ") clip"))
                state.clip = *clip;
        if (s.contains("next") && s["next"].is_string()) state.next = s["next"].get<std::string>();
        c.states.push_back(std::move(state));
    }
    // Checked only after all states are in, since a state may go on to one listed after it.
    for (AnimatorState& state : c.states)
        if (!state.next.empty() && c.FindState(state.next) < 0) {
            LogWarning(source + ": state \"" + state.name + "\" goes on to \"" + state.next +
                       "\", which does not exist; it returns to the default state");
            state.next.clear();
        }
}

std::optional<AnimatorCondition> ReadCondition(const Json& k, const std::string& at) {
    AnimatorCondition cond;
    // The type checks must come before ParseMode, which also fills cond.mode as part of the test.
    if (!k.is_object() || !k.contains("parameter") || !k["parameter"].is_string() || !k.contains("mode") ||
        !k["mode"].is_string() || !ParseMode(k["mode"].get<std::string>(), cond.mode)) {
        LogWarning(at + ": a condition needs a \"parameter\" and a \"mode\" (greater, less, equals, notEqual)");
        return std::nullopt;
    }
    // The name is not checked against the controller's parameters; the animator reads one never
    // set as 0.
    cond.parameter = k["parameter"].get<std::string>();
    // Without a threshold the comparison is against 0, so "greater" alone means a positive value.
    if (k.contains("threshold")) {
        if (!k["threshold"].is_number()) {
            LogWarning(at + ": \"threshold\" must be a number");
            return std::nullopt;
        }
        cond.threshold = k["threshold"].get<float>();
    }
    return cond;
}

void ReadTransitions(const Json& j, const std::string& source, AnimatorController& c) {
    if (!j.contains("transitions")) return;
    if (!j["transitions"].is_array()) {
        LogWarning(source + ": \"transitions\" must be a list");
        return;
    }
    for (size_t i = 0; i < j["transitions"].size(); ++i) {
        const Json& t = j["transitions"][i];
        std::string where = source + " transition " + std::to_string(i);
        if (!t.is_object() || !t.contains("trigger") || !t["trigger"].is_string() || !t.contains("state") ||
            !t["state"].is_string()) {
            LogWarning(where + ": a transition needs a \"trigger\" and a \"state\"; skipped");
            continue;
        }
        AnimatorTransition tr{t["trigger"].get<std::string>(), t["state"].get<std::string>(), {}};
        // Relies on ReadStates having run; before it, every target would seem missing.
        if (c.FindState(tr.state) < 0) {
            LogWarning(where + ": state \"" + tr.state + "\" does not exist; skipped");
            continue;
        }
        bool ok = true;
        // Without conditions the list stays empty and the trigger alone is enough.
        if (t.contains("conditions")) {
            if (!t["conditions"].is_array()) {
                LogWarning(where + ": \"conditions\" must be a list; skipped");
                continue;
            }
            // Stops at the first broken condition, so later ones in the same transition are not
            // logged.
            for (size_t k = 0; k < t["conditions"].size() && ok; ++k) {
                auto cond = ReadCondition(t["conditions"][k], where + " condition " + std::to_string(k));
                if (cond)
                    tr.conditions.push_back(*cond);
                else
                    ok = false;
            }
        }
        // A transition with a broken condition would fire when it should not: leave it out whole.
        if (ok)
            c.transitions.push_back(std::move(tr));
        else
            LogWarning(where + ": skipped");
    }
}

}  // namespace

AnimatorController AnimatorController::FromJson(const Json& j, const std::string& source) {
    AnimatorController c;
    if (!j.is_object()) {
        LogWarning(source + ": an animator controller must be an object; using an empty one");
        return c;
    }
    if (j.contains("name") && j["name"].is_string()) c.name = j["name"].get<std::string>();
    ReadStates(j, source, c);
    if (j.contains("defaultState") && j["defaultState"].is_string()) {
        c.defaultState = j["defaultState"].get<std::string>();
        // Only logged; DefaultStateIndex makes the actual choice of the first state. With no
        // states there is nothing to name, and front() would be invalid.
        if (c.FindState(c.defaultState) < 0 && !c.states.empty())
            LogWarning(source + ": default state \"" + c.defaultState + "\" does not exist; using \"" +
                       c.states.front().name + "\"");
    }
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) {
            LogWarning(source + ": \"parameters\" must map names to numbers");
        } else {
            for (auto it = j["parameters"].begin(); it != j["parameters"].end(); ++it) {
                if (it.value().is_number())
                    c.parameters[it.key()] = it.value().get<float>();
                else
                    LogWarning(source + ": parameter \"" + it.key() + "\" must be a number; skipped");
            }
        }
    }
    ReadTransitions(j, source, c);
    return c;
}

}  // namespace eng
