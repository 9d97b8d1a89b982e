// Runs the built `runes` binary with arguments and captures its exit code, standard output and error.
#pragma once

#include <string>
#include <vector>

#include "engine/Json.h"

namespace testing_app {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// stdinText is fed to the program's standard input; `env` entries ("NAME=VALUE") are set for it alone.
ProcessResult RunRunes(const std::vector<std::string>& args, const std::string& stdinText = "",
                       const std::vector<std::string>& env = {});
std::string TempDir();                       // a fresh directory under /tmp
std::string Slurp(const std::string& path);  // a whole file, empty when it cannot be read
// A command's output of one JSON record per line; a line that does not read fails the test and is left out.
std::vector<eng::Json> JsonLines(const std::string& out);

// A `runes` running beside the test, its standard input empty; a process still running when this goes is killed.
class RunesInBackground {
public:
    explicit RunesInBackground(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~RunesInBackground();
    RunesInBackground(const RunesInBackground&) = delete;
    RunesInBackground& operator=(const RunesInBackground&) = delete;

    int pid() const { return pid_; }
    bool Running();
    // Waits for it to end.
    ProcessResult Wait();

private:
    std::string dir_;
    int pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

}  // namespace testing_app
