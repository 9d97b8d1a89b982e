// `runes save show`: every save variable with its type and value, stored records decoded to JSON.
#pragma once

#include "app/Command.h"

namespace app {

int RunSaveShow(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app
