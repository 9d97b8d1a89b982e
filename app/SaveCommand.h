// `runes save show|backups|restore|file`: the player's save from outside the game. `show` and `backups` only
// look; `restore` brings a backed-up value back; `file` writes and reads the developer's local save file.
#pragma once

#include "app/Command.h"

namespace app {

int RunSaveShow(const std::vector<std::string>& args, CommandIO& io);
// The values joins or restores replaced, oldest first (`--json`: one JSON list).
int RunSaveBackups(const std::vector<std::string>& args, CommandIO& io);
// `NAME`: makes that backup's value the variable's value again; the value it replaces is kept as a backup.
int RunSaveRestore(const std::vector<std::string>& args, CommandIO& io);
// `write`: the developer save file from the save as it stands; `read`: checks the file and prints it.
int RunSaveFile(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app
