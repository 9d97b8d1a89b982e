/*
 * Checks that messages below the set level do not reach the sink and that installing a sink
 * returns the previous one. Sink and level outlast the test, so it sets both again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace {

TEST(Log, SinkReceivesMessagesAtOrAboveTheLevel) {
    std::vector<std::pair<eng::LogLevel, std::string>> got;
    auto old = eng::SetLogSink([&](eng::LogLevel l, const std::string& m) { got.emplace_back(l, m); });
    eng::LogInfo("info line");
    eng::SetLogLevel(eng::LogLevel::Warning);
    eng::LogInfo("dropped");
    eng::LogWarning("warning line");
    eng::LogError("error line");
    eng::SetLogLevel(eng::LogLevel::Info);
    // The test's sink captures got by reference, so it must be uninstalled before got goes away.
    auto mine = eng::SetLogSink(old);
    EXPECT_TRUE(static_cast<bool>(mine)) << "the previous sink is handed back";
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(eng::LogLevel::Info, got[0].first);
    EXPECT_EQ("warning line", got[1].second);
    EXPECT_EQ(eng::LogLevel::Error, got[2].first);
}

}  // namespace
