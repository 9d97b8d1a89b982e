/*
 * Serves accounts, sign-ins and saves over HTTP or HTTPS, with JSON bodies. Bind must succeed
 * before Run, which blocks until the server stops; requests are then handled on pool threads that
 * share the store, the limiter, the hashing slots and the log. A save request is authorized by its
 * bearer token first, and a push is checked, merged and answered with the account's full rows.
 * Store failures are logged in detail but reach the client as a general 503.
 */
#include "app/cloud/CloudServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>

#include "app/cloud/CloudPushCheck.h"
#include "engine/Json.h"
#include "engine/Utf8.h"
#include "services/CloudWire.h"
#include "services/net/CloudSecrets.h"

namespace app {

namespace {

// The system clock counts from 1970, as the devices' stamps do; a steady clock could not be
// compared with them.
int64_t ServerWallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Answer(httplib::Response& res, int status, const eng::Json& body) {
    res.status = status;
    res.set_content(eng::JsonDump(body), "application/json");
}

void Error(httplib::Response& res, int status, const std::string& message) {
    eng::Json body = eng::Json::object();
    body["error"] = message;
    Answer(res, status, body);
}

// The name and passphrase of an account request; false after answering 400.
bool ReadCredentials(const httplib::Request& req, httplib::Response& res, std::string* name, std::string* passphrase) {
    std::optional<eng::Json> j = eng::JsonParse(req.body);
    if (!j || !j->is_object() || !(*j)["name"].is_string() || !(*j)["passphrase"].is_string()) {
        Error(res, 400, "the body must be {\"name\": ..., \"passphrase\": ...}");
        return false;
    }
    *name = (*j)["name"].get<std::string>();
    *passphrase = (*j)["passphrase"].get<std::string>();
    // The cast matters where char is signed: the bytes of UTF-8 letters beyond ASCII would be
    // negative there and count as control characters.
    const bool printable =
        std::all_of(name->begin(), name->end(), [](char c) { return static_cast<unsigned char>(c) >= ' '; });
    // The limit is in bytes, not letters: 21 characters of three bytes take 63 and fit, 22 take 66
    // and do not.
    if (name->empty() || name->size() > CloudServer::kMaxNameBytes || !eng::IsValidUtf8(*name) || !printable) {
        Error(res, 400, "a name is 1 to 64 bytes of printable UTF-8");
        return false;
    }
    if (passphrase->size() < CloudServer::kMinPassphraseBytes ||
        passphrase->size() > CloudServer::kMaxPassphraseBytes) {
        Error(res, 400, "a passphrase is 8 to 1024 bytes");
        return false;
    }
    return true;
}

}  // namespace

CloudServer::CloudServer(CloudServerOptions options, std::unique_ptr<svc::CloudServerStore> store, std::ostream& log)
    : options_(std::move(options)), store_(std::move(store)), log_(log) {
    // A clock given in the options is kept, so the limiter and the stamp checks can run on a time
    // the caller controls.
    if (!options_.clockMs) options_.clockMs = ServerWallClockMs;
}

CloudServer::~CloudServer() = default;

int64_t CloudServer::Now() const { return options_.clockMs(); }

void CloudServer::Log(const std::string& line) {
    // Handlers log from several pool threads at once; the lock keeps their lines whole.
    std::lock_guard guard(logLock_);
    log_ << line << std::endl;
}

bool CloudServer::Bind(std::string* error) {
    if (!svc::CloudSecrets::Ready()) {
        *error = "libsodium cannot start";
        return false;
    }
    // Made once, before requests are taken, for SignIn to check against when a name has no
    // account.
    dummyHash_ = svc::CloudSecrets::HashPassphrase("no account has this passphrase").value_or("");
    // Either path alone already selects TLS, so half a pair fails as an invalid certificate or key
    // and does not fall back to plain HTTP.
    if (!options_.tlsCert.empty() || !options_.tlsKey.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(options_.tlsCert.c_str(), options_.tlsKey.c_str());
        if (!tls->is_valid()) {
            *error = "the TLS certificate or key does not read";
            return false;
        }
        http_ = std::move(tls);
    } else {
        http_ = std::make_unique<httplib::Server>();
    }
    // The HTTP library takes ownership of the queue this returns and deletes it, so the bare new
    // does not leak.
    http_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    http_->set_keep_alive_timeout(kKeepAliveSeconds);
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    // Method, path and status only: headers and bodies carry tokens and passphrases.
    http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        Log(req.method + " " + req.path + " " + std::to_string(res.status));
    });
    if (!options_.site.empty() && !http_->set_mount_point("/", options_.site)) {
        *error = "the site folder " + options_.site + " cannot be served";
        return false;
    }
    Routes();
    if (options_.port == 0) {
        // The library returns the port it got, or a negative number on failure, which the check
        // below catches.
        boundPort_ = http_->bind_to_any_port(options_.host);
    } else if (http_->bind_to_port(options_.host, options_.port)) {
        boundPort_ = options_.port;
    }
    if (boundPort_ <= 0) {
        *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    return true;
}

void CloudServer::Run() { http_->listen_after_bind(); }

void CloudServer::Stop() {
    // There is no server before Bind, and Stop then does nothing.
    if (http_) http_->stop();
}

void CloudServer::Routes() {
    using httplib::Request;
    using httplib::Response;
    http_->Get("/v1/health", [](const Request&, Response& res) { Answer(res, 200, {{"ok", true}}); });
    http_->Post("/v1/accounts", [this](const Request& q, Response& r) { CreateAccount(q, r); });
    http_->Post("/v1/sessions", [this](const Request& q, Response& r) { SignIn(q, r); });
    http_->Delete("/v1/sessions", [this](const Request& q, Response& r) { SignOut(q, r); });
    http_->Get("/v1/save", [this](const Request& q, Response& r) { GetSave(q, r); });
    http_->Post("/v1/save", [this](const Request& q, Response& r) { PostSave(q, r); });
    http_->set_error_handler([](const Request&, Response& res) {
        // The library also calls this for errors that the handlers answered themselves. Their body
        // is already set, so only an empty one is filled and their own message survives.
        if (res.body.empty()) Error(res, res.status, res.status == 413 ? "the body is over 256 KiB" : "no such route");
    });
}

std::optional<int64_t> CloudServer::Authorize(const httplib::Request& req, httplib::Response& res, std::string* token) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // Without the Bearer prefix the caller's token stays empty, fails the length test below and
    // ends in a 401 without a question to the store.
    if (header.rfind(prefix, 0) == 0) *token = header.substr(prefix.size());
    std::string error;
    std::optional<int64_t> account;
    // The store is asked by the token's hash, so the token itself is not handed to it.
    if (token->size() == 64) account = store_->AccountOfToken(svc::CloudSecrets::TokenHash(*token), &error);
    // A failing store must not look like a bad token: 401 tells a client to sign in again, 503 to
    // try later.
    if (!error.empty()) {
        Log("store: " + error);
        Error(res, 503, "the save store cannot be reached");
        return std::nullopt;
    }
    if (!account) {
        res.set_header("WWW-Authenticate", "Bearer");
        Error(res, 401, "sign in first");
    }
    return account;
}

bool CloudServer::TakeHashing(httplib::Response& res) {
    // Waits a limited time for one of the hashing slots, which bound how many passphrases are
    // hashed at once. A caller that gets true must release the slot; one that gets false must
    // return, as the answer is already written.
    if (hashing_.try_acquire_for(std::chrono::milliseconds(kHashingWaitMs))) return true;
    res.set_header("Retry-After", "1");
    Error(res, 503, "the server is busy with other sign-ins; try again in a moment");
    return false;
}

void CloudServer::CreateAccount(const httplib::Request& req, httplib::Response& res) {
    std::string name, passphrase, error;
    if (!ReadCredentials(req, res, &name, &passphrase)) return;
    // Asked before the hashing, so an address over its limit costs neither a slot nor the work of
    // a hash.
    if (!limiter_.CreationAllowed(req.remote_addr, Now())) {
        res.set_header("Retry-After", std::to_string(SignInLimiter::kWindowMs / 1000));
        return Error(res, 429, "too many accounts made from this address; try again later");
    }
    if (!TakeHashing(res)) return;
    std::optional<std::string> hash = svc::CloudSecrets::HashPassphrase(passphrase);
    // Released before the store is called, so a slow database does not hold up other sign-ins.
    hashing_.release();
    if (!hash) return Error(res, 503, "the server has not the memory to keep a passphrase now");
    bool taken = false;
    if (!store_->CreateAccount(name, *hash, &taken, &error)) {
        // The call fails both for a name in use and for a broken store; the flag tells the
        // client's conflict from the server's trouble.
        if (taken) return Error(res, 409, "that name has an account already");
        Log("store: " + error);
        return Error(res, 503, "the save store cannot be reached");
    }
    Answer(res, 201, {{"name", name}});
}

void CloudServer::SignIn(const httplib::Request& req, httplib::Response& res) {
    std::string name, passphrase, error;
    if (!ReadCredentials(req, res, &name, &passphrase)) return;
    // The attempt is charged here, before its outcome is known. Paths that never get to judge the
    // passphrase give it back with Refund, and a right one ends in Succeeded; a wrong one stays
    // charged.
    if (!limiter_.Allowed(name, req.remote_addr, Now())) {
        res.set_header("Retry-After", std::to_string(SignInLimiter::kWindowMs / 1000));
        return Error(res, 429, "too many failed sign-ins; try again later");
    }
    std::optional<svc::CloudServerAccount> account = store_->FindAccount(name, &error);
    if (!error.empty()) {
        limiter_.Refund(name, req.remote_addr);
        Log("store: " + error);
        return Error(res, 503, "the save store cannot be reached");
    }
    if (!TakeHashing(res)) return limiter_.Refund(name, req.remote_addr);
    // An unknown name is checked against the dummy hash, so it goes through the passphrase check
    // as a known one does, and both failures get the same 401.
    const bool right = svc::CloudSecrets::PassphraseMatches(account ? account->passHash : dummyHash_, passphrase);
    hashing_.release();
    // The account is tested as well as the match: the dummy's passphrase would match its own hash,
    // but there is no account behind it.
    if (!account || !right) return Error(res, 401, "no account has that name and passphrase");
    limiter_.Succeeded(name, req.remote_addr);
    const std::string token = svc::CloudSecrets::NewToken();
    // Only the hash is stored, so this answer is the one time the server can give the token out.
    if (!store_->AddToken(account->id, svc::CloudSecrets::TokenHash(token), &error)) {
        Log("store: " + error);
        return Error(res, 503, "the save store cannot be reached");
    }
    Answer(res, 200, {{"token", token}});
}

void CloudServer::SignOut(const httplib::Request& req, httplib::Response& res) {
    std::string token, error;
    // Authorize also fills in the token, which is needed again to revoke exactly this sign-in; the
    // account's other tokens are left alone.
    if (!Authorize(req, res, &token)) return;
    if (!store_->RevokeToken(svc::CloudSecrets::TokenHash(token), &error)) {
        Log("store: " + error);
        return Error(res, 503, "the save store cannot be reached");
    }
    res.status = 204;
}

void CloudServer::AnswerSave(int64_t account, httplib::Response& res) {
    std::string error;
    std::optional<svc::CloudSnapshot> rows = store_->Pull(account, &error);
    if (!rows) {
        Log("store: " + error);
        return Error(res, 503, "the save store cannot be reached");
    }
    // The answer has the same form as a push, with an empty list of bases, so one wire format
    // serves both directions.
    eng::Json body = svc::CloudWire::ToJson(svc::CloudPush{std::move(*rows), {}});
    // Sent with the rows so that a device can compare its own clock with the server's.
    body["now"] = Now();
    Answer(res, 200, body);
}

void CloudServer::GetSave(const httplib::Request& req, httplib::Response& res) {
    std::string token;
    if (std::optional<int64_t> account = Authorize(req, res, &token)) AnswerSave(*account, res);
}

void CloudServer::PostSave(const httplib::Request& req, httplib::Response& res) {
    std::string token;
    std::optional<int64_t> account = Authorize(req, res, &token);
    if (!account) return;
    std::string why;
    std::optional<svc::CloudPush> push = svc::CloudWire::Parse(req.body, &why);
    // Parse and Check both write their reason to the same string. Check may also lower stamps in
    // the push, and the merge below then uses the changed rows.
    if (!push || !CloudPushCheck::Check(*push, Now(), &why)) return Error(res, 400, why);
    std::string error;
    // Read before the merge, so two pushes at once may pass the cap together by a device each: it stays bounded.
    if (!push->rows.counters.empty()) {
        // Only a push with counters can add devices to a currency, so others are spared this extra
        // read.
        std::optional<svc::CloudSnapshot> stored = store_->Pull(*account, &error);
        if (!stored) {
            Log("store: " + error);
            return Error(res, 503, "the save store cannot be reached");
        }
        if (!CloudPushCheck::CheckRoom(*push, *stored, &why)) return Error(res, 400, why);
    }
    // Join goes along as a callback: the store holds the row it conflicts with, while the rules
    // for joining stay in CloudPushCheck.
    if (!store_->Merge(*account, *push, CloudPushCheck::Join, &error)) {
        Log("store: " + error);
        return Error(res, 503, "the change was not kept; send it again");
    }
    // The rows are read again after the merge, so the device learns in one round trip what was
    // kept, with other devices' changes included.
    AnswerSave(*account, res);
}

}  // namespace app
