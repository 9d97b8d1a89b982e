// Running the runes command and the window test's helpers (a virtual display, synthetic mouse input) as child
// processes with their own environment, output captured in files, waits bounded by deadlines.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace proctest {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string TempDir() {
    // Under TMPDIR when it is set: the test suite gives each run a folder of its own and removes it afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "runes-sdl-test-XXXXXX").string();
    const char* d = mkdtemp(tmpl.data());
    return d ? d : std::filesystem::temp_directory_path().string();
}

// The program's full path when it is on PATH, else "".
inline std::string Which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class Child {
public:
    // Starts `argv` with stdout and stderr in files of `dir`; `extraFd`, when given, becomes the child's fd 3.
    Child(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& dir, int extraFd = -1)
        : outPath_(dir + "/out-" + std::to_string(counter_)), errPath_(dir + "/err-" + std::to_string(counter_)) {
        ++counter_;
        pid_ = fork();
        if (pid_ == 0) {
            for (const auto& [name, value] : env) {
                if (value)
                    setenv(name.c_str(), value->c_str(), 1);
                else
                    unsetenv(name.c_str());
            }
            const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
            dup2(out, 1);
            dup2(err, 2);
            if (extraFd >= 0) dup2(extraFd, 3);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() {
        if (pid_ <= 0 || exited_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return !exited_;
    }
    // The exit code once the child ends within `seconds`, else nullopt (it keeps running).
    std::optional<int> Wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (running()) return std::nullopt;
        return code_;
    }
    // True once `text` shows up in the child's stderr within `seconds`.
    bool WaitForError(const std::string& text, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (err().find(text) != std::string::npos) return true;
            if (!running()) return err().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Signal(int sig) {
        if (running()) kill(pid_, sig);
    }
    std::string out() const { return Slurp(outPath_); }
    std::string err() const { return Slurp(errPath_); }

private:
    static inline int counter_ = 0;
    pid_t pid_ = -1;
    bool exited_ = false;
    int code_ = -1;
    std::string outPath_, errPath_;
};

struct Result {
    int exitCode = -1;
    std::string out, err;
};

// Runs to the end (killed after `seconds`).
inline Result Run(const std::vector<std::string>& argv, const EnvChanges& env = {}, double seconds = 120) {
    const std::string dir = TempDir();
    Result r;
    {
        Child c(argv, env, dir);
        r.exitCode = c.Wait(seconds).value_or(-1);
        r.out = c.out();
        r.err = c.err();
    }
    std::filesystem::remove_all(dir);
    return r;
}

inline Result Runes(const std::vector<std::string>& args, const EnvChanges& env = {}) {
    std::vector<std::string> argv{RUNES_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, env);
}

// Whether this build's runes lists the subcommand in its help (the frontend is left out without SDL).
inline bool RunesHas(const std::string& command) {
    const Result help = Runes({"--help"});
    return help.out.find("\n  " + command + " ") != std::string::npos;
}

}  // namespace proctest
