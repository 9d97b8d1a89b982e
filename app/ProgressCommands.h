// `runes save show` and `runes sim --data-dir` as library functions: each writes its output and diagnostics to the
// given texts and returns the exit code (0 done, 1 the work failed). The app parses the options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Json.h"

class ContentDatabase;
namespace svc {
class CloudSaveService;
}

namespace app {

// Every cloud variable with its type and value; stored records are shown decoded to JSON.
int SaveShow(const std::optional<std::string>& dataDirOverride, std::string& out, std::string& err);
// The same as one JSON object from key to value, for scripts: stored records as JSON objects; a record that is
// empty is null, one that does not decode stays its stored text.
int SaveShowJson(const std::optional<std::string>& dataDirOverride, std::string& out, std::string& err);

// The object `SaveShowJson` prints, read from a live service (the values it holds now).
eng::Json SaveJsonOf(svc::CloudSaveService& service);

struct StartupSimOptions {
    std::optional<std::string> dataDir;  // --data-dir; else the player's data folder
    std::string cloudPath;               // --cloud; empty: no cloud
    long frames = 600;
    uint64_t seed = 1;
    const ContentDatabase* content = nullptr;  // null: the game's own content
};

// The real start-up for `frames` frames of 1/60 s: start scene, service initialisation, tower scene, the
// after-load list, new or existing game. `out` gets one JSON line (see StartupSummary).
int SimulateStartup(const StartupSimOptions& options, std::string& out, std::string& err);

// The profile's fields, the inventory's and spell collection's counts and the start-up's phase, from the
// managers of the current world (absent ones are left out).
eng::Json StartupSummary();

}  // namespace app
