/*
 * Runs the program under test as a process of its own and reads back what it printed. One way
 * builds a quoted shell command and blocks until it ends; the other forks and execs, so a test can
 * act while the program runs. Both send output to files in a temporary folder, so a long output
 * cannot fill a pipe and stall the program. The blocking call removes its folder before returning,
 * the background object on destruction.
 */
#include "tests/app/RunProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_app {

std::vector<eng::Json> JsonLines(const std::string& out) {
    std::vector<eng::Json> lines;
    std::stringstream in(out);
    for (std::string line; std::getline(in, line);) {
        auto j = eng::JsonParse(line);
        EXPECT_TRUE(j) << line;
        if (j) lines.push_back(*j);
    }
    return lines;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {
// Wraps a word in single quotes so the shell takes it literally. A quote inside closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

std::string TempDir() {
    // Under TMPDIR when it is set: the test suite gives each run a folder of its own and removes it afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "runes-test-XXXXXX").string();
    const char* d = mkdtemp(tmpl.data());
    return d ? d : std::filesystem::temp_directory_path().string();
}

ProcessResult RunRunes(const std::vector<std::string>& args, const std::string& stdinText,
                       const std::vector<std::string>& env) {
    std::string dir = TempDir();
    std::string inPath = dir + "/stdin", outPath = dir + "/stdout", errPath = dir + "/stderr";
    // The unnamed stream closes at the end of the statement, so the input is complete before the
    // shell opens the file.
    std::ofstream(inPath, std::ios::binary) << stdinText;
    std::string cmd;
    if (!env.empty()) {
        cmd = "env";
        for (const std::string& e : env) cmd += " " + Quote(e);
        cmd += " ";
    }
    cmd += Quote(RUNES_BINARY);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " <" + Quote(inPath) + " >" + Quote(outPath) + " 2>" + Quote(errPath);
    int status = std::system(cmd.c_str());
    ProcessResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    std::filesystem::remove_all(dir);
    return r;
}

RunesInBackground::RunesInBackground(const std::vector<std::string>& args, const std::vector<std::string>& env)
    : dir_(TempDir()) {
    const std::string outPath = dir_ + "/stdout", errPath = dir_ + "/stderr";
    std::vector<std::string> words = {RUNES_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into these strings, so `words` must not change from here until the exec.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = env;
    pid_ = fork();
    // The parent returns here, also when the fork failed and gave -1; the other methods test for a
    // positive pid.
    if (pid_ != 0) return;
    // The child: only calls that are safe between fork and exec.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    // putenv keeps the pointer and makes no copy, so the strings must live until the exec, which
    // is why `environment` is a local copy.
    for (std::string& e : environment) putenv(e.data());
    execv(RUNES_BINARY, argv.data());
    _exit(127);
}

RunesInBackground::~RunesInBackground() {
    // A reaped pid may already belong to another process, so it must not be killed.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

bool RunesInBackground::Running() {
    if (pid_ <= 0 || reaped_) return false;
    // With WNOHANG the call gives 0 while the process runs. Once it has ended this collects its
    // status, which is kept for a later Wait.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

ProcessResult RunesInBackground::Wait() {
    if (pid_ > 0 && !reaped_) {
        waitpid(pid_, &status_, 0);
        reaped_ = true;
    }
    ProcessResult r;
    r.exitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    r.out = Slurp(dir_ + "/stdout");
    r.err = Slurp(dir_ + "/stderr");
    return r;
}

}  // namespace testing_app
