// The cloud save server: accounts, sign-in tokens and every account's save behind an HTTP/1.1 JSON interface
// (README, "Cloud server"). Every save route needs a valid token and reaches only its own account; a change is
// committed to the store before it is answered; no token or passphrase is ever logged or written back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <semaphore>
#include <string>

#include "app/cloud/SignInLimiter.h"
#include "services/net/CloudServerStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace app {

struct CloudServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;   // 0: any free port
    std::string site;  // a folder served from "/" (the phone page), or none
    std::string tlsCert, tlsKey;
    std::function<int64_t()> clockMs;  // the server's wall clock; empty: the system clock
};

class CloudServer {
public:
    static constexpr size_t kMaxBodyBytes = 256 * 1024;
    // Threads answering at once. A kept-alive connection holds its thread while idle, so the pool is larger than
    // the cores and idle connections are closed soon.
    static constexpr size_t kWorkers = 48;
    static constexpr int kKeepAliveSeconds = 2;
    // Passphrase hashes computed at once: each takes 64 MiB, so a flood of sign-ins waits instead of exhausting
    // the memory.
    static constexpr int kHashesAtOnce = 4;
    // How long a request waits for a hashing turn before it is answered 503: the waiting ones hold workers that
    // the saves need.
    static constexpr int kHashingWaitMs = 500;
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMinPassphraseBytes = 8;
    static constexpr size_t kMaxPassphraseBytes = 1024;

    CloudServer(CloudServerOptions options, std::unique_ptr<svc::CloudServerStore> store, std::ostream& log);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Binds the address; false and `error` when it cannot (taken, TLS files that do not read, a bad site folder).
    bool Bind(std::string* error);
    int port() const { return boundPort_; }
    // Answers until Stop is called (from any thread).
    void Run();
    void Stop();

private:
    void Routes();
    void Log(const std::string& line);
    int64_t Now() const;
    // The account of the request's bearer token, or nullopt after answering 401.
    std::optional<int64_t> Authorize(const httplib::Request& req, httplib::Response& res, std::string* token);
    // A turn of the passphrase hashing, or false after answering 503.
    bool TakeHashing(httplib::Response& res);
    void CreateAccount(const httplib::Request& req, httplib::Response& res);
    void SignIn(const httplib::Request& req, httplib::Response& res);
    void SignOut(const httplib::Request& req, httplib::Response& res);
    void GetSave(const httplib::Request& req, httplib::Response& res);
    void PostSave(const httplib::Request& req, httplib::Response& res);
    void AnswerSave(int64_t account, httplib::Response& res);

    CloudServerOptions options_;
    std::unique_ptr<svc::CloudServerStore> store_;
    std::unique_ptr<httplib::Server> http_;
    std::ostream& log_;
    std::mutex logLock_;
    SignInLimiter limiter_;
    std::counting_semaphore<kHashesAtOnce> hashing_{kHashesAtOnce};
    std::string dummyHash_;  // verified for unknown names, so that a sign-in takes as long whether or not they exist
    int boundPort_ = 0;
};

}  // namespace app
