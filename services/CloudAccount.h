// The player's account on a cloud server, as the game's sign-in panel sees it: signed in or not, and a sign-in or
// sign-out that completes off the frame. The frontend that knows the server (the window, the page) makes the one
// implementation and hands it over with SetCurrent; without one the panel says the game has no cloud server.
#pragma once

#include <string>

namespace svc {

class CloudAccount {
public:
    virtual ~CloudAccount() = default;
    static CloudAccount* Current() { return current_; }
    static void SetCurrent(CloudAccount* account) { current_ = account; }

    // The server's address, for the panel to name.
    virtual std::string server() const = 0;
    // The signed-in account's name; empty when signed out.
    virtual std::string signedInName() const = 0;
    virtual bool busy() const = 0;
    // One line for the player about the last sign-in or sign-out ("Signed in as Wren", "Wrong name or ..."); never
    // holds the passphrase.
    virtual std::string message() const = 0;
    virtual void SignIn(const std::string& name, const std::string& passphrase) = 0;
    virtual void SignOut() = 0;
    // Called once a frame on the game's thread: applies an answer that came in (the cloud save starts or stops
    // using the server then).
    virtual void Poll() = 0;

private:
    static inline CloudAccount* current_ = nullptr;
};

}  // namespace svc
