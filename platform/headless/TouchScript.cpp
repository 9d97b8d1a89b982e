/*
 * Turns a JSON list into entries ordered by frame, so a reader can walk them with one forward
 * index. Load reads the file and hands its text to Parse, which checks the entries in turn, stops
 * at the first bad one and returns no partial script. Add and Shifted keep the order afterwards,
 * the first by choosing where to insert, the second by moving every frame equally. Entries that
 * share a frame stay in the order they were written or added.
 */
#include "platform/headless/TouchScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace plat {

namespace {
// The match is exact, so "Began" is refused, and `out` is left untouched on failure.
bool ParsePhase(const std::string& s, eng::TouchPhase& out) {
    static const std::pair<const char*, eng::TouchPhase> kPhases[] = {
        {"began", eng::TouchPhase::Began},       {"moved", eng::TouchPhase::Moved},
        {"stationary", eng::TouchPhase::Stationary}, {"ended", eng::TouchPhase::Ended},
        {"canceled", eng::TouchPhase::Canceled}};
    for (auto& [name, phase] : kPhases)
        if (s == name) { out = phase; return true; }
    return false;
}

// Keys whose value is one string; "drag" takes a list and is read apart. If an entry holds several
// of these, the later in this list wins: "trace" with "button" becomes a button.
const char* const kCommandKeys[] = {"trace", "tap", "button", "grant", "text"};

// A whole number from `least` to `most`, read without narrowing it first.
bool WholeIn(const eng::Json& j, long least, long most, long& out) {
    // Compared as unsigned before the cast: with a 64-bit long, 18446744073709551615 would turn
    // into -1 and pass as a finger id. `most` must not be negative, or its own cast would lift the
    // limit.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(most)) return false;
        out = static_cast<long>(j.get<uint64_t>());
        return out >= least;
    }
    // A number written with a fraction is refused even when it is whole, such as 3.0.
    if (!j.is_number_integer()) return false;
    out = j.get<long>();
    return out >= least && out <= most;
}

// Positions are kept as 32-bit floats: a number past their range would read as infinite.
bool FloatNumber(const eng::Json& j) {
    return j.is_number() && std::isfinite(j.get<double>()) &&
           std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}
}  // namespace

void TouchScript::Add(const ScriptEntry& e) {
    // Entries mostly come in frame order: appending keeps a long script's building linear.
    if (entries_.empty() || entries_.back().frame <= e.frame) {
        entries_.push_back(e);
        return;
    }
    // Finds the place after the last entry of the same frame: adding frame 5 to 3, 5, 8 puts it
    // between 5 and 8.
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), e.frame,
                                [](long f, const ScriptEntry& x) { return f < x.frame; });
    entries_.insert(pos, e);
}

TouchScript TouchScript::Shifted(long frames) const {
    TouchScript shifted = *this;
    // kLastFrame limits what Parse accepts and is not applied here, so a shifted entry may lie
    // past it.
    for (ScriptEntry& e : shifted.entries_) e.frame += frames;
    return shifted;
}

void TouchScript::SortByFrame() {
    // Must be stable: a finger's "began" and "ended" may share a frame and have to play in the
    // order written.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const ScriptEntry& a, const ScriptEntry& b) { return a.frame < b.frame; });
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
    script.entries_.reserve(json->size());
    for (size_t i = 0; i < json->size(); ++i) {
        const eng::Json& j = (*json)[i];
        std::string where = "entry " + std::to_string(i);
        if (!j.is_object()) return fail(where + ": not an object");
        ScriptEntry e;
        if (!j.contains("frame") || !WholeIn(j["frame"], 0, kLastFrame, e.frame))
            return fail(where + ": \"frame\" must be a whole number from 0 to " + std::to_string(kLastFrame));
        bool command = false;
        for (const char* key : kCommandKeys) {
            if (!j.contains(key)) continue;
            if (!j[key].is_string()) return fail(where + ": \"" + key + "\" must be a text");
            e.kind = key;
            e.argument = j[key].get<std::string>();
            command = true;
        }
        if (j.contains("drag")) {
            const eng::Json& d = j["drag"];
            // A drag cannot share an entry with another command key; that gets the same message as
            // a malformed list.
            if (command || !d.is_array() || d.size() != 2 || !d[0].is_string() || !d[1].is_string())
                return fail(where + ": \"drag\" must be a list of two object names, [\"FROM\", \"TO\"]");
            e.kind = "drag";
            e.argument = d[0].get<std::string>();
            e.target = d[1].get<std::string>();
            command = true;
        }
        // Only touches need a phase and a position. A command keeps the defaults, and any "phase",
        // "x" or "y" beside it is not read.
        if (!command) {
            if (!j.contains("phase") || !j["phase"].is_string() || !ParsePhase(j["phase"].get<std::string>(), e.phase))
                return fail(where + ": \"phase\" must be one of began, moved, stationary, ended, canceled");
            if (!j.contains("x") || !FloatNumber(j["x"]) || !j.contains("y") || !FloatNumber(j["y"]))
                return fail(where + ": \"x\" and \"y\" must be numbers within the range of a float");
            e.x = j["x"].get<float>();
            e.y = j["y"].get<float>();
        }
        // Read for touches and commands alike; left out, the finger stays 0.
        if (j.contains("finger")) {
            long finger = 0;
            if (!WholeIn(j["finger"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), finger))
                return fail(where + ": \"finger\" must be a whole number that fits an int");
            e.finger = static_cast<int>(finger);
        }
        if (j.contains("ui")) {
            if (!j["ui"].is_boolean()) return fail(where + ": \"ui\" must be true or false");
            e.overUI = j["ui"].get<bool>();
        }
        // Kept in the order written and sorted once at the end: inserting each in its place would cost a script
        // written backwards a move of every entry before it.
        script.entries_.push_back(std::move(e));
    }
    script.SortByFrame();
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
    // The message goes to a local first so that the path can be put before it, as in "run.json:
    // entry 3: not an object".
    auto script = Parse(ss.str(), &why);
    if (!script && error) *error = path + ": " + why;
    return script;
}

}  // namespace plat
