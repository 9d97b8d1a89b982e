// `runes attune`: attunes one learned spell's rune to drawings read from standard input (one stroke a line, the
// form `runes recognize` reads), exactly as the spell book's attune screen does, and keeps them in the save.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/RecognizeCommand.h"
#include "engine/Math.h"
#include "game/catalogue/runes/RuneAttunement.h"

namespace app {

int RunAttune(const std::vector<std::string>& args, CommandIO& io);

class AttuneCommand {
public:
    // The stroke's points as the game's finger gives them, one a frame, with y up: what the attune screen reads.
    static std::vector<eng::Vec2> FingerPoints(const Stroke& stroke);
    // The attunement kept in the save in `dataDir`: none when there is no save there; nullopt and `error` when
    // the save cannot be read.
    static std::optional<RuneAttunement> ReadSaved(const std::string& dataDir, std::string* error);
};

}  // namespace app
