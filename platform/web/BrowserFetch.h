// Requests to the page's own server through the browser's fetch, and pauses through the browser's timers: both
// answer later, on the page's one thread, between frames; nothing here ever waits. A caller that goes away
// cancels what it started, and an answer that comes after is dropped.
#pragma once

#include <functional>
#include <string>

#include "services/CloudRequest.h"

namespace plat {

class BrowserFetch {
public:
    // Sends `request` to the page's origin with `token` as its bearer (none when empty); `done` hears the answer
    // (status 0 when none came). Returns an id for Cancel.
    static int Send(const svc::CloudRequest& request, const std::string& token,
                    std::function<void(const svc::CloudReply&)> done);
    // Calls `then` after `ms` milliseconds. Returns an id for Cancel.
    static int Later(int ms, std::function<void()> then);
    static void Cancel(int id);
    // The page's origin ("http://127.0.0.1:8787"); empty when the page was not loaded over HTTP.
    static std::string Origin();
    // The answer to request `id` (the page's script calls it); `body` is from malloc and is freed here.
    static void Answer(int id, int status, char* body);
    static void Fire(int id);
};

}  // namespace plat
