// `runes ui-check [--size WxH]... [--screen NAME]... [--json]`: opens every screen of the game headless at each size
// and checks what the player meets there (UiChecker). A screen joins the check with one row of the table in
// UiCheckCommand.cpp.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace app {

// Exit codes: 0 no problem found, 1 a problem (or a screen that would not open), 2 a usage error.
int RunUiCheck(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app
