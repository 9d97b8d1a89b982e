/*
 * Runs the program through the shell with its standard streams redirected to files in a temporary
 * directory, then reads the output back and removes the directory.
 */
#include "tests/app/RunProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_app {

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shell takes everything inside single quotes literally except a single quote, which must
// close, escape and reopen the string: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

std::string TempDir() {
    char tmpl[] = "/tmp/runes-test-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

ProcessResult RunRunes(const std::vector<std::string>& args, const std::string& stdinText) {
    std::string dir = TempDir();
    std::string inPath = dir + "/stdin", outPath = dir + "/stdout", errPath = dir + "/stderr";
    // The temporary stream closes at the end of this statement, so the input is complete before
    // the command starts.
    std::ofstream(inPath, std::ios::binary) << stdinText;
    std::string cmd = Quote(RUNES_BINARY);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " <" + Quote(inPath) + " >" + Quote(outPath) + " 2>" + Quote(errPath);
    int status = std::system(cmd.c_str());
    ProcessResult r;
    // An abnormal end gives -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace testing_app
