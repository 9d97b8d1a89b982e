// The diagnostic log: one line per message on stderr, never shown to the player.
// Tests install a sink to read what was logged.
#pragma once

#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Info, Warning, Error };

void Log(LogLevel level, const std::string& message);
inline void LogInfo(const std::string& message) { Log(LogLevel::Info, message); }
inline void LogWarning(const std::string& message) { Log(LogLevel::Warning, message); }
inline void LogError(const std::string& message) { Log(LogLevel::Error, message); }

// Replaces the stderr writer (nullptr restores it). Returns the previous sink.
using LogSink = std::function<void(LogLevel, const std::string&)>;
LogSink SetLogSink(LogSink sink);
// Messages below this level are dropped (default Info; the command line quiets Info).
void SetLogLevel(LogLevel minimum);

}  // namespace eng
