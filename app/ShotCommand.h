// `runes shot`: plays a scene headless for some frames (optionally replaying a touch script) and writes what the
// window would show as a PNG, drawn by SDL's software renderer: no window or display is needed.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace app {

// `runes shot --scene NAME [--battle ENEMY|first] [--frames N] [--script FILE] [--seed S] --out FILE.png
// [--size WxH]`. Exit codes: 0 written, 1 the work failed (bad script, unwritable file), 2 a usage error.
int RunShot(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app
