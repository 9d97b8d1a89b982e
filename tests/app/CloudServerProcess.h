// A `runes cloud serve` beside a test, on a free loopback port it picks itself: ready once it has printed the
// address it listens on (read from its output, so nothing sleeps). The store is SQLite in the test's folder, or
// the PostgreSQL that RUNES_TEST_CLOUD_DB names. A server still running when this goes is killed.
#pragma once

#include <string>
#include <vector>

namespace testing_app {

class CloudServerProcess {
public:
    // `db`: the --db value; empty: a store in `dir` (or RUNES_TEST_CLOUD_DB when it is set). `port` 0: any free one.
    explicit CloudServerProcess(const std::string& dir, int port = 0, const std::string& db = "");
    ~CloudServerProcess();
    CloudServerProcess(const CloudServerProcess&) = delete;
    CloudServerProcess& operator=(const CloudServerProcess&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& url() const { return url_; }
    const std::string& db() const { return db_; }
    // Ends it with `signal` (SIGKILL: as a crash) and waits; true when it had been running.
    bool Stop(int signal);
    // What the server wrote to its log so far.
    std::string Log() const;

private:
    std::string dir_;
    std::string db_;
    std::string logPath_;
    std::string url_;
    int pid_ = -1;
    int port_ = 0;
};

// A fresh database for one test: the test's own SQLite file, or a new PostgreSQL database when
// RUNES_TEST_CLOUD_DB is set (a conninfo with "{db}" where the database's name goes), so that the tests of a run
// never see each other's accounts. Empty when the database cannot be made.
std::string CloudTestDatabase(const std::string& dir);

}  // namespace testing_app
