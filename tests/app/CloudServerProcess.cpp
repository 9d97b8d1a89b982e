/*
 * Starts the runes binary as a child process and learns from the first line it prints where it
 * listens. The constructor does all the work in order: it settles the database, forks, redirects
 * the child's streams and then blocks until that line or the end of the pipe arrives. Failure
 * along the way leaves port_ at 0, which is what ready() reports on. Stop and the destructor share
 * pid_, which is positive only while there is a child to end and wait for.
 */
#include "tests/app/CloudServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "tests/app/RunProcess.h"

namespace testing_app {

namespace {

// Numbers the databases made by this process. It is atomic so that two threads asking at once
// still get different names.
std::atomic<int> g_cloudDatabases = 0;

}  // namespace

namespace {

// RUNES_TEST_CLOUD_DB with its "{db}" made `name`.
std::string CloudDatabaseAddress(const std::string& pattern, const std::string& name) {
    std::string address = pattern;
    // A pattern without "{db}" comes back unchanged, so the tests would then share one database.
    if (size_t at = address.find("{db}"); at != std::string::npos) address.replace(at, 4, name);
    return address;
}

}  // namespace

// An empty variable counts the same as an unset one, and both choose the SQLite file.
std::string CloudTestDatabase(const std::string& dir) {
    const char* postgres = std::getenv("RUNES_TEST_CLOUD_DB");
    if (!postgres || !*postgres) return "sqlite:" + dir + "/cloud.db";
    // One database per test, made through psql on the cluster that RUNES_TEST_CLOUD_DB names.
    const std::string name = "runes_test_" + std::to_string(getpid()) + "_" + std::to_string(g_cloudDatabases++);
    // The new database does not exist yet, so psql connects to the one named postgres in order to
    // create it.
    const std::string made = "psql -q -v ON_ERROR_STOP=1 '" + CloudDatabaseAddress(postgres, "postgres") +
                             "' -c 'CREATE DATABASE " + name + "' >/dev/null";
    if (std::system(made.c_str()) != 0) return "";
    return CloudDatabaseAddress(postgres, name);
}

CloudServerProcess::CloudServerProcess(const std::string& dir, int port, const std::string& db)
    : dir_(dir), db_(db.empty() ? CloudTestDatabase(dir) : db), logPath_(dir + "/server.log") {
    int pipeFds[2];
    // Returning here leaves pid_ at -1 and port_ at 0: the object is not ready and its destructor
    // has nothing to kill.
    if (db_.empty() || pipe(pipeFds) != 0) return;
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> args = {RUNES_BINARY, "cloud", "serve", "--listen", listen, "--db", db_};
    // Made before the fork: the child of a threaded program may call nothing that allocates.
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay alive and unchanged until the
    // exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        const int in = open("/dev/null", O_RDONLY);
        // Appending keeps the log of an earlier server in the same folder when a test starts a
        // second one there.
        const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // The child leaves through _exit so that it does not run the test program's exit handlers
        // or flush its copied buffers.
        if (in < 0 || log < 0 || dup2(in, 0) < 0 || dup2(pipeFds[1], 1) < 0 || dup2(log, 2) < 0) _exit(127);
        close(pipeFds[0]);
        execv(RUNES_BINARY, argv.data());
        _exit(127);
    }
    // The parent must give up its own copy of the write end. While it stayed open, the read below
    // would wait for ever on a child that died without printing.
    close(pipeFds[1]);
    // The first line says where it listens; a server that fails to start closes the pipe instead.
    std::string line;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipeFds[0]);
    const std::string prefix = "listening on ";
    // An end of the pipe before a full line, or any other first line, leaves the port at 0 and so
    // the server not ready.
    if (line.rfind(prefix, 0) != 0) return;
    url_ = line.substr(prefix.size());
    // The port is what follows the last colon, since the scheme has a colon of its own: an address
    // ending in ":4321" gives 4321.
    port_ = std::atoi(url_.substr(url_.rfind(':') + 1).c_str());
}

CloudServerProcess::~CloudServerProcess() { Stop(SIGKILL); }

// Waiting reaps the child, and resetting pid_ makes a second call return false instead of
// signalling a process id that may by then belong to another program.
bool CloudServerProcess::Stop(int signal) {
    if (pid_ <= 0) return false;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return true;
}

std::string CloudServerProcess::Log() const { return Slurp(logPath_); }

}  // namespace testing_app
