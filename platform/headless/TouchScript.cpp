#include "platform/headless/TouchScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace plat {

namespace {
bool ParsePhase(const std::string& s, eng::TouchPhase& out) {
    static const std::pair<const char*, eng::TouchPhase> kPhases[] = {
        {"began", eng::TouchPhase::Began},       {"moved", eng::TouchPhase::Moved},
        {"stationary", eng::TouchPhase::Stationary}, {"ended", eng::TouchPhase::Ended},
        {"canceled", eng::TouchPhase::Canceled}};
    for (auto& [name, phase] : kPhases)
        if (s == name) { out = phase; return true; }
    return false;
}

const char* const kCommandKeys[] = {"trace", "tap", "button"};
}  // namespace

void TouchScript::Add(const ScriptEntry& e) {
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), e.frame,
                                [](long f, const ScriptEntry& x) { return f < x.frame; });
    entries_.insert(pos, e);
}

std::optional<TouchScript> TouchScript::Parse(const std::string& text, std::string* error) {
    std::string parseError;
    auto json = eng::JsonParse(text, &parseError);
    auto fail = [&](const std::string& why) -> std::optional<TouchScript> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!json) return fail("not valid JSON: " + parseError);
    if (!json->is_array()) return fail("the script must be a JSON list of entries");
    TouchScript script;
    for (size_t i = 0; i < json->size(); ++i) {
        const eng::Json& j = (*json)[i];
        std::string where = "entry " + std::to_string(i);
        if (!j.is_object()) return fail(where + ": not an object");
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long>() < 0)
            return fail(where + ": \"frame\" must be a whole number of at least 0");
        ScriptEntry e;
        e.frame = j["frame"].get<long>();
        bool command = false;
        for (const char* key : kCommandKeys) {
            if (!j.contains(key)) continue;
            if (!j[key].is_string()) return fail(where + ": \"" + key + "\" must be a text");
            e.kind = key;
            e.argument = j[key].get<std::string>();
            command = true;
        }
        if (!command) {
            if (!j.contains("phase") || !j["phase"].is_string() || !ParsePhase(j["phase"].get<std::string>(), e.phase))
                return fail(where + ": \"phase\" must be one of began, moved, stationary, ended, canceled");
            if (!j.contains("x") || !j["x"].is_number() || !j.contains("y") || !j["y"].is_number())
                return fail(where + ": \"x\" and \"y\" must be numbers");
            e.x = j["x"].get<float>();
            e.y = j["y"].get<float>();
        }
        if (j.contains("finger")) {
            if (!j["finger"].is_number_integer()) return fail(where + ": \"finger\" must be a whole number");
            e.finger = j["finger"].get<int>();
        }
        if (j.contains("ui")) {
            if (!j["ui"].is_boolean()) return fail(where + ": \"ui\" must be true or false");
            e.overUI = j["ui"].get<bool>();
        }
        script.Add(e);
    }
    return script;
}

std::optional<TouchScript> TouchScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string why;
    auto script = Parse(ss.str(), &why);
    if (!script && error) *error = path + ": " + why;
    return script;
}

}  // namespace plat
