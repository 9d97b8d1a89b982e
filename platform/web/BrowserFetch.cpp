/*
 * Keeps the callbacks of fetches and timers in one map under an id, which is all the browser
 * carries. Whatever comes back looks up its id and is dropped if Cancel has erased it.
 */
#include "platform/web/BrowserFetch.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/web/BrowserImports.h"

namespace plat {

namespace {

struct Pending {
    std::function<void(const svc::CloudReply&)> answer;
    std::function<void()> timer;
};

std::map<int, Pending>& Waiting() {
    static std::map<int, Pending> waiting;
    return waiting;
}

// Ids start at 1, so callers can use 0 for none, and fetches and timers share the count, so Cancel
// needs no kind.
int NextId() {
    static int next = 0;
    return ++next;
}

void OnTimer(void* arg) { BrowserFetch::Fire(static_cast<int>(reinterpret_cast<intptr_t>(arg))); }

}  // namespace

int BrowserFetch::Send(const svc::CloudRequest& request, const std::string& token,
                       std::function<void(const svc::CloudReply&)> done) {
    const int id = NextId();
    Waiting()[id].answer = std::move(done);
    runes_cloud_fetch(id, request.method.c_str(), request.path.c_str(), token.c_str(), request.body.c_str());
    return id;
}

int BrowserFetch::Later(int ms, std::function<void()> then) {
    const int id = NextId();
    Waiting()[id].timer = std::move(then);
    emscripten_async_call(&OnTimer, reinterpret_cast<void*>(static_cast<intptr_t>(id)), ms);
    return id;
}

// Only forgets the callback: a request already sent may still take effect on the server. An id
// already answered does no harm.
void BrowserFetch::Cancel(int id) { Waiting().erase(id); }

std::string BrowserFetch::Origin() {
    char origin[512] = {};
    runes_page_origin(origin, sizeof(origin));
    const std::string text = origin;
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0 ? text : "";
}

void BrowserFetch::Answer(int id, int status, char* body) {
    svc::CloudReply reply;
    reply.status = status;
    (status > 0 ? reply.body : reply.failure) = body ? body : "";
    // Freed before the lookup, so that a cancelled request's body is released too.
    std::free(body);
    auto it = Waiting().find(id);
    if (it == Waiting().end() || !it->second.answer) return;
    // Taken out and erased before the call, so the callback may start new requests or cancel ids
    // without disturbing the entry it runs from.
    auto done = std::move(it->second.answer);
    Waiting().erase(it);
    done(reply);
}

void BrowserFetch::Fire(int id) {
    auto it = Waiting().find(id);
    if (it == Waiting().end() || !it->second.timer) return;
    auto then = std::move(it->second.timer);
    Waiting().erase(it);
    then();
}

}  // namespace plat

extern "C" EMSCRIPTEN_KEEPALIVE void runes_web_cloud_answer(int id, int status, char* body) {
    plat::BrowserFetch::Answer(id, status, body);
}
