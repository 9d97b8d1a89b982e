/*
 * Runs the four cloud commands: one hosts the save server in this process until a stop signal, the
 * others talk to a running server over HTTP. Each parses its options first and returns 2 for bad
 * usage, 1 for a failed operation and 0 for success, with errors going to the error stream. Login
 * stores the server's URL beside the token it gave, and logout reads both back, so it needs no URL
 * of its own.
 */
#include "app/cloud/CloudCommand.h"

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <istream>
#include <ostream>
#include <thread>

#include "app/Args.h"
#include "app/cloud/CloudServer.h"
#include "engine/Json.h"
#include "services/DataFolder.h"
#include "services/net/CloudServerStore.h"
#include "services/net/CloudSignInFile.h"

namespace app {

namespace {

bool IsServerUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// HOST:PORT, the host an address or a name; false when it does not read.
bool SplitListen(const std::string& listen, std::string* host, int* port) {
    // The last colon is taken because an IPv6 host has colons itself: "[::1]:8787" gives the host
    // "[::1]" and the port 8787. A colon in first place means there is no host, which is refused.
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    *host = listen.substr(0, colon);
    try {
        size_t used = 0;
        const std::string digits = listen.substr(colon + 1);
        *port = std::stoi(digits, &used);
        // stoi stops at the first character that is no digit, so "80x" uses 2 of 3 characters and
        // is refused. Port 0 is accepted and lets the system choose a free one.
        return used == digits.size() && *port >= 0 && *port <= 65535;
    } catch (...) {
        // stoi throws on text without a number, as in "localhost:", and on a number too large for
        // an int.
        return false;
    }
}

std::optional<Args> ParseOrSay(const char* who, const std::vector<std::string>& argv, const OptionSpec& spec,
                               CommandIO& io) {
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) io.err << who << ": " << error << "\n";
    return args;
}

bool ReadPassphrase(CommandIO& io, std::string* passphrase) {
    if (!std::getline(io.in, *passphrase)) return false;
    // getline drops the line feed but leaves the carriage return of input with Windows line ends,
    // which would otherwise become part of the passphrase.
    if (!passphrase->empty() && passphrase->back() == '\r') passphrase->pop_back();
    return !passphrase->empty();
}

// The server's words on a failed request: its "error" text when it gave one, else the status.
std::string Why(const httplib::Result& result) {
    // A result is false when no HTTP response came at all, so there is no status or body to read
    // and the transport error is all there is to tell.
    if (!result) return "no answer (" + httplib::to_string(result.error()) + ")";
    std::optional<eng::Json> j = eng::JsonParse(result->body);
    if (j && j->is_object() && (*j)["error"].is_string())
        return (*j)["error"].get<std::string>() + " (" + std::to_string(result->status) + ")";
    return "the server answered " + std::to_string(result->status);
}

std::string Credentials(const std::string& name, const std::string& passphrase) {
    eng::Json j = eng::Json::object();
    j["name"] = name;
    // Building the body through the JSON type escapes quotes and backslashes in a name or
    // passphrase, which joined strings would not.
    j["passphrase"] = passphrase;
    return eng::JsonDump(j);
}

std::unique_ptr<httplib::Client> ClientFor(const std::string& url) {
    auto client = std::make_unique<httplib::Client>(url);
    // Five seconds to connect, then up to thirty to wait for data: an absent server is reported
    // soon, while a busy one has time to answer.
    client->set_connection_timeout(5, 0);
    client->set_read_timeout(30, 0);
    return client;
}

}  // namespace

int RunCloudServe(const std::vector<std::string>& argv, CommandIO& io) {
    auto args =
        ParseOrSay("runes cloud serve", argv, {{"--listen", "--db", "--site", "--tls-cert", "--tls-key"}, {}}, io);
    if (!args) return 2;
    CloudServerOptions options;
    if (!SplitListen(args->Get("--listen", "127.0.0.1:8787"), &options.host, &options.port)) {
        io.err << "runes cloud serve: --listen takes HOST:PORT\n";
        return 2;
    }
    // Has is compared on both sides, so giving both options or neither passes and giving just one
    // is refused before anything is opened.
    if (args->Has("--tls-cert") != args->Has("--tls-key")) {
        io.err << "runes cloud serve: --tls-cert and --tls-key go together\n";
        return 2;
    }
    options.site = args->Get("--site");
    options.tlsCert = args->Get("--tls-cert");
    options.tlsKey = args->Get("--tls-key");
    if (!options.site.empty() && !std::filesystem::is_directory(options.site)) {
        io.err << "runes cloud serve: --site " << options.site << " is not a folder\n";
        return 2;
    }
    std::string error;
    // The store is opened before the server object exists and then moved into it, so a bad
    // database ends the command before a port is taken.
    auto store = svc::CloudServerStore::Open(args->Get("--db", "sqlite:cloud.db"), &error);
    if (!store) {
        io.err << "runes cloud serve: the database cannot be opened: " << error << "\n";
        return 1;
    }
    // Stopped by SIGINT or SIGTERM, taken by a thread of its own rather than a handler: Stop is no
    // async-signal-safe call. Blocked before any thread starts, so every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    CloudServer server(options, std::move(store), io.err);
    if (!server.Bind(&error)) {
        io.err << "runes cloud serve: " << error << "\n";
        return 1;
    }
    const char* scheme = options.tlsCert.empty() ? "http" : "https";
    io.out << "listening on " << scheme << "://" << options.host << ":" << server.port() << std::endl;
    std::atomic<bool> signalled = false;
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // Set before Stop, because Stop is what lets Run return: the main thread then reads true
        // and counts the end as asked for.
        signalled = true;
        server.Stop();
    });
    server.Run();
    // The server ended without a signal (a failure): the waiting thread is released with one sent to the process.
    const bool failed = !signalled;
    // SIGTERM is blocked in this thread and the ones started after the mask was set, so it does
    // not end the process but stays pending until sigwait takes it. Without it the join below
    // would wait until somebody sent a signal.
    if (failed) kill(getpid(), SIGTERM);
    stopper.join();
    if (failed) io.err << "runes cloud serve: the server stopped without being asked to\n";
    return failed ? 1 : 0;
}

int RunCloudAccount(const std::vector<std::string>& argv, CommandIO& io) {
    auto args = ParseOrSay("runes cloud account", argv, {{"--cloud", "--name"}, {}}, io);
    if (!args) return 2;
    // The positional arguments must be exactly the one word "create"; a missing word and an extra
    // one both lead to the usage text.
    if (args->positional() != std::vector<std::string>{"create"} || !args->Has("--cloud") || !args->Has("--name") ||
        !IsServerUrl(args->Get("--cloud"))) {
        io.err << "runes cloud account: create --cloud http://HOST:PORT --name NAME (passphrase on standard input)\n";
        return 2;
    }
    std::string passphrase;
    if (!ReadPassphrase(io, &passphrase)) {
        io.err << "runes cloud account create: give the passphrase on standard input\n";
        return 2;
    }
    auto result = ClientFor(args->Get("--cloud"))
                      ->Post("/v1/accounts", Credentials(args->Get("--name"), passphrase), "application/json");
    // Only 201 counts as created. Testing the result first matters, since its status cannot be
    // read when no answer came.
    if (!result || result->status != 201) {
        io.err << "runes cloud account create: " << Why(result) << "\n";
        return 1;
    }
    io.out << "account " << args->Get("--name") << " created\n";
    return 0;
}

int RunCloudLogin(const std::vector<std::string>& argv, CommandIO& io) {
    auto args = ParseOrSay("runes cloud login", argv, {{"--cloud", "--name", "--data-dir"}, {}}, io);
    if (!args) return 2;
    if (!args->Has("--cloud") || !args->Has("--name") || !IsServerUrl(args->Get("--cloud"))) {
        io.err << "runes cloud login: --cloud http://HOST:PORT --name NAME [--data-dir DIR] (passphrase on stdin)\n";
        return 2;
    }
    std::string passphrase;
    if (!ReadPassphrase(io, &passphrase)) {
        io.err << "runes cloud login: give the passphrase on standard input\n";
        return 2;
    }
    const std::string url = args->Get("--cloud");
    const std::string dir =
        svc::ResolveDataDir(args->Has("--data-dir") ? std::optional(args->Get("--data-dir")) : std::nullopt);
    std::error_code made;
    // The overload with an error code does not throw, so the command goes on to the request
    // whether or not the folder could be made.
    std::filesystem::create_directories(dir, made);
    auto result =
        ClientFor(url)->Post("/v1/sessions", Credentials(args->Get("--name"), passphrase), "application/json");
    // No answer, a status other than 200 and a body that is no JSON all end up as an empty
    // optional, so one test below covers them. The message then tells an unreadable 200 from a
    // refusal.
    std::optional<eng::Json> body = result && result->status == 200 ? eng::JsonParse(result->body) : std::nullopt;
    if (!body || !body->is_object() || !(*body)["token"].is_string()) {
        io.err << "runes cloud login: " << (result && result->status == 200 ? "the answer does not read" : Why(result))
               << "\n";
        return 1;
    }
    std::string error;
    // The URL is stored as typed, with any trailing slash; CloudServerRemote strips slashes on
    // both sides when it compares.
    if (!svc::CloudSignInFile::Write(dir, {url, args->Get("--name"), (*body)["token"].get<std::string>()}, &error)) {
        io.err << "runes cloud login: " << error << "\n";
        return 1;
    }
    io.out << "signed in to " << url << " as " << args->Get("--name") << "; the sign-in is kept in " << dir << "\n";
    return 0;
}

int RunCloudLogout(const std::vector<std::string>& argv, CommandIO& io) {
    auto args = ParseOrSay("runes cloud logout", argv, {{"--data-dir"}, {}}, io);
    if (!args) return 2;
    const std::string dir =
        svc::ResolveDataDir(args->Has("--data-dir") ? std::optional(args->Get("--data-dir")) : std::nullopt);
    std::string error;
    std::optional<svc::CloudSignIn> signIn = svc::CloudSignInFile::Read(dir, &error);
    if (!signIn) {
        // Read leaves the error empty when the folder just has no sign-in, and that case gets its
        // own wording.
        io.err << "runes cloud logout: " << (error.empty() ? dir + " is not signed in" : error) << "\n";
        return 1;
    }
    auto client = ClientFor(signIn->url);
    client->set_bearer_token_auth(signIn->token.c_str());
    // The request goes out while the token is still at hand; once the file is removed, this
    // command has nothing left to revoke with.
    auto result = client->Delete("/v1/sessions");
    // A token the server no longer knows is as good as revoked.
    const bool revoked = result && (result->status == 204 || result->status == 401);
    // The local sign-in goes whatever the server said, so a device that is offline can still sign
    // out.
    if (!svc::CloudSignInFile::Remove(dir, &error)) {
        io.err << "runes cloud logout: " << error << "\n";
        return 1;
    }
    // The folder is signed out by now, yet the exit code is 1, so that a script learns the token
    // may still be valid on the server.
    if (!revoked) {
        io.err << "runes cloud logout: signed out here, but " << signIn->url
               << " could not revoke the sign-in: " << Why(result) << "\n";
        return 1;
    }
    io.out << "signed out of " << signIn->url << "\n";
    return 0;
}

}  // namespace app
