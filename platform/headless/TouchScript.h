// A scripted finger: entries {"frame":k,"phase":"began|moved|stationary|ended|canceled","x":px,"y":py}
// in screen pixels with origin top-left, optionally "finger":id and "ui":true (the finger is over an element).
// Other entry kinds ("trace", "tap", "button", "grant", "text", and "drag":["FROM","TO"]) are kept for the layers
// that understand them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Json.h"

namespace plat {

struct ScriptEntry {
    long frame = 0;
    std::string kind = "touch";  // "touch" or another command word the game's scripts add
    eng::TouchPhase phase = eng::TouchPhase::Began;
    float x = 0, y = 0;          // top-left origin, as written
    int finger = 0;
    bool overUI = false;
    std::string argument;        // for command entries: the value of their key (a drag's first name)
    std::string target;          // a drag's second name
};

class TouchScript {
public:
    // The latest frame an entry may name: a day of play at 60 frames a second. Frame arithmetic past the
    // script's end (a settling time, a gesture's later touches) then stays far inside a long.
    static constexpr long kLastFrame = 60L * 60 * 60 * 24;

    // nullopt and a message naming the entry and the problem for anything malformed.
    static std::optional<TouchScript> Parse(const std::string& text, std::string* error);
    static std::optional<TouchScript> Load(const std::string& path, std::string* error);

    const std::vector<ScriptEntry>& entries() const { return entries_; }  // sorted by frame, stable
    long lastFrame() const { return entries_.empty() ? -1 : entries_.back().frame; }
    void Add(const ScriptEntry& e);
    // The same entries `frames` later (a script whose frames count from a later start).
    TouchScript Shifted(long frames) const;

private:
    void SortByFrame();

    std::vector<ScriptEntry> entries_;
};

}  // namespace plat
