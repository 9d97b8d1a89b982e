// `runes listen`: plays a scene headless for some frames (optionally replaying a touch script) and writes what
// the speakers would play, mixed by the game's own mixer, as a 48 kHz stereo 16-bit WAV file; no sound device
// is needed. Prints one JSON line: the sounds started (name and frame) and the peak and RMS level.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace app {

// `runes listen --scene NAME [--battle ENEMY|first] [--script FILE] [--seed S] [--size WxH] --frames N
// --out FILE.wav`. Exit codes: 0 written, 1 the work failed (bad script, unwritable file), 2 a usage error.
int RunListen(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app
