/*
 * Drops messages below the minimum level and hands the rest to the installed sink or, without one,
 * to stderr. Both settings are process-wide.
 */
#include "engine/Log.h"

#include <cstdio>

namespace eng {

namespace {
LogSink g_sink;
LogLevel g_minimum = LogLevel::Info;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}
}  // namespace

void Log(LogLevel level, const std::string& message) {
    if (static_cast<int>(level) < static_cast<int>(g_minimum)) return;
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", Prefix(level), message.c_str());
}

// The old sink is moved out to the caller, who can pass it back later to restore it.
LogSink SetLogSink(LogSink sink) {
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void SetLogLevel(LogLevel minimum) { g_minimum = minimum; }

}  // namespace eng
