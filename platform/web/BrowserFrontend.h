// What the browser frontend offers the page's program beside the window interface it meets for `runes play`
// (platform/sdl/SdlPlatform.h): a watcher that sees the world after every frame's step. The frontend knows
// nothing of what the watcher looks for.
#pragma once

#include <functional>

namespace eng {
class World;
}

namespace plat {

// Set before the session starts; called after each step, after the session's own after-step hook.
void WatchEachFrame(std::function<void(const eng::World&)> watcher);

}  // namespace plat
