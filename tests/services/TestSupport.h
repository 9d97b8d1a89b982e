// Helpers for the save tests: a scratch folder removed afterwards, a captured log, a settable clock.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "services/CloudSaveService.h"

namespace testsupport {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "runes-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string Sub(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Collects warnings and errors (info lines too when asked) while alive.
class LogCapture {
public:
    explicit LogCapture(bool withInfo = false) {
        previous_ = eng::SetLogSink([this, withInfo](eng::LogLevel level, const std::string& line) {
            if (withInfo || level != eng::LogLevel::Info) lines.push_back(line);
        });
    }
    ~LogCapture() { eng::SetLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    size_t CountContaining(const std::string& part) const {
        size_t n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    eng::LogSink previous_;
};

// A wall clock the test moves by hand; the service reads it through its config.
struct ManualClock {
    int64_t nowMs = 1'700'000'000'000;
    auto Source() {
        return [this] { return nowMs; };
    }
};

// A small save of each kind: a text and a number (latest write) and the crystal counter.
inline void DeclareNameCountCrystals(svc::CloudSaveService& s) {
    s.Declare({"Name", svc::CloudType::Text, std::string("Apprentice"), svc::ConflictRule::LatestWrite});
    s.Declare({"Count", svc::CloudType::Int, int32_t{2}, svc::ConflictRule::LatestWrite});
    s.Declare({"Crystals", svc::CloudType::Currency, int32_t{200}, svc::ConflictRule::Counter});
}

}  // namespace testsupport
