/*
 * Sorts a subcommand's arguments into values by option name, a set of switches and the positional
 * words in order. Parse makes one pass and stops at the first bad option; Get and GetLong then
 * read the stored text. Numbers are converted only when GetLong asks, so a malformed one still
 * passes Parse.
 */
#include "app/Args.h"

#include <cerrno>
#include <cstdlib>

namespace app {

namespace {

// An empty save folder or cloud path would quietly mean the player's own saves: it is a mistake, not a choice.
bool MustNotBeEmpty(const std::string& name) { return name == "--data-dir" || name == "--cloud"; }

}  // namespace

std::optional<Args> Args::Parse(const std::vector<std::string>& argv, const OptionSpec& spec, std::string* error,
                                std::string* offending) {
    Args a;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& s = argv[i];
        // Set on every pass, so after an early return it still holds the argument that failed,
        // including any `=value` part.
        if (offending) *offending = s;
        if (s.rfind("--", 0) != 0) {
            a.positional_.push_back(s);
            continue;
        }
        std::string name = s, value;
        bool inlineValue = false;
        if (auto eq = s.find('='); eq != std::string::npos) {
            name = s.substr(0, eq);
            value = s.substr(eq + 1);
            inlineValue = true;
        }
        if (spec.switches.count(name) && !inlineValue) {
            a.switches_.insert(name);
        } else if (spec.withValue.count(name)) {
            if (!inlineValue) {
                if (i + 1 >= argv.size()) {
                    if (error) *error = "option " + name + " needs a value";
                    return std::nullopt;
                }
                // The next argument is taken whatever it looks like: `--frames -1` stores "-1".
                value = argv[++i];
            }
            if (value.empty() && MustNotBeEmpty(name)) {
                if (error) *error = "option " + name + " needs a path, not an empty text";
                return std::nullopt;
            }
            // A repeated option keeps its last value.
            a.values_[name] = value;
        } else {
            if (error) *error = "unknown option " + name;
            return std::nullopt;
        }
    }
    return a;
}

std::string Args::Get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

std::optional<long> Args::GetLong(const std::string& name, long fallback, std::string* error) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    const char* s = it->second.c_str();
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so an older error would otherwise
    // look like a bad number. `end` catches the rest: an empty text leaves it at the start, "12x"
    // stops it at the x.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || end == s || *end != '\0') {
        if (error) *error = "option " + name + " needs a whole number, not \"" + it->second + "\"";
        return std::nullopt;
    }
    return v;
}

}  // namespace app
