// Runs the built `runes` binary with arguments and captures its exit code, standard output and error.
#pragma once

#include <string>
#include <vector>

namespace testing_app {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// stdinText is fed to the program's standard input.
ProcessResult RunRunes(const std::vector<std::string>& args, const std::string& stdinText = "");
std::string TempDir();  // a fresh directory under /tmp

}  // namespace testing_app
