// Command-line options of one `runes` subcommand: `--name value` pairs and bare `--flag` switches,
// checked against the options the subcommand knows. Unknown options, and an empty --data-dir or --cloud, are an
// error (exit code 2).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

struct OptionSpec {
    std::set<std::string> withValue;  // e.g. "--frames"
    std::set<std::string> switches;   // e.g. "--batch"
};

class Args {
public:
    // nullopt with `error` set for an unknown option or a missing value; `offending` is then the argument as given.
    static std::optional<Args> Parse(const std::vector<std::string>& argv, const OptionSpec& spec, std::string* error,
                                     std::string* offending = nullptr);

    bool Has(const std::string& name) const { return values_.count(name) || switches_.count(name); }
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    // nullopt (and `error`) when present but not a whole number.
    std::optional<long> GetLong(const std::string& name, long fallback, std::string* error) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> switches_;
    std::vector<std::string> positional_;
};

}  // namespace app
