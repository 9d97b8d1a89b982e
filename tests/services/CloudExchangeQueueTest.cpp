#include <gtest/gtest.h>

#include "engine/Json.h"
#include "services/CloudExchangeQueue.h"
#include "services/CloudWire.h"

using svc::CloudExchangeQueue;
using svc::CloudPush;
using svc::CloudReply;

namespace {

svc::StoredVariable NameRow(const std::string& name, int64_t stampMs) {
    return {"PlayerName", "text", name, {stampMs, "phone"}};
}

CloudPush NamePush(const std::string& name, int64_t stampMs, int64_t crystalsAdded) {
    CloudPush push;
    push.rows.variables.push_back(NameRow(name, stampMs));
    push.rows.counters.push_back({"CrystalCurrency", "phone", crystalsAdded, 0});
    return push;
}

// A server's answer holding these rows, at this clock.
CloudReply RowsReply(const CloudPush& rows, int64_t nowMs) {
    eng::Json body = svc::CloudWire::ToJson(rows);
    body["now"] = nowMs;
    return {200, eng::JsonDump(body), ""};
}

const CloudReply kNoAnswer{0, "", "connection refused"};

}  // namespace

// A push that fails goes out again, joined with what was queued while it was under way: the later name and the
// larger running total, once each.
TEST(CloudExchangeQueueTest, AFailedPushIsSentAgainUnderWhatWasQueuedSince) {
    CloudExchangeQueue queue("http://cloud");
    queue.Queue(NamePush("Ayla", 1000, 10));
    const svc::CloudRequest first = queue.Begin();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/v1/save");
    queue.Queue(NamePush("Bran", 2000, 25));
    queue.Finish(kNoAnswer);
    EXPECT_FALSE(queue.lastOk());
    EXPECT_FALSE(queue.Ready()) << "a failure pauses before the next try";
    const svc::CloudRequest again = queue.Begin();
    std::string why;
    std::optional<CloudPush> sent = svc::CloudWire::Parse(again.body, &why);
    ASSERT_TRUE(sent) << why;
    ASSERT_EQ(sent->rows.variables.size(), 1u);
    EXPECT_EQ(sent->rows.variables[0], NameRow("Bran", 2000));
    ASSERT_EQ(sent->rows.counters.size(), 1u);
    EXPECT_EQ(sent->rows.counters[0].added, 25);
}

// The pause doubles from a quarter second up to its ceiling; a refused token waits the longest at once, and an
// answer ends the pause and hands over the rows and the server's clock.
TEST(CloudExchangeQueueTest, ThePauseGrowsWithFailuresAndAnAnswerEndsIt) {
    CloudExchangeQueue queue("http://cloud");
    std::vector<int> pauses;
    for (int i = 0; i < 9; ++i) {
        queue.Begin();
        queue.Finish(kNoAnswer);
        pauses.push_back(queue.WaitMs());
    }
    EXPECT_EQ(pauses, (std::vector<int>{250, 500, 1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    std::string error;
    EXPECT_FALSE(queue.TakeLatest(&error));
    EXPECT_NE(error.find("connection refused"), std::string::npos) << error;

    const svc::CloudRequest pull = queue.Begin();
    EXPECT_EQ(pull.method, "GET") << "nothing to push: a pull";
    queue.Finish(RowsReply(NamePush("Ayla", 1000, 10), 5'000'000));
    EXPECT_TRUE(queue.lastOk());
    EXPECT_EQ(queue.WaitMs(), CloudExchangeQueue::kPollMs);
    EXPECT_TRUE(queue.news());
    std::optional<svc::CloudSnapshot> rows = queue.TakeLatest(&error);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->variables.at(0).value, svc::StoredValue(std::string("Ayla")));
    EXPECT_FALSE(queue.news());
    ASSERT_TRUE(queue.CloudClockMs());
    EXPECT_GE(*queue.CloudClockMs(), 5'000'000);

    queue.Begin();
    queue.Finish({401, "{\"error\":\"no such sign-in\"}", ""});
    EXPECT_EQ(queue.WaitMs(), CloudExchangeQueue::kMaxBackoffMs);
}

// An answer that is not the server's rows is a failure like no answer: the push stays queued.
TEST(CloudExchangeQueueTest, AnAnswerThatDoesNotReadKeepsThePush) {
    const CloudReply replies[] = {{200, "not json", ""}, {200, "{\"variables\": 3}", ""}, {500, "", ""}};
    for (const CloudReply& reply : replies) {
        CloudExchangeQueue queue("http://cloud");
        queue.Queue(NamePush("Ayla", 1000, 10));
        queue.Begin();
        queue.Finish(reply);
        EXPECT_FALSE(queue.lastOk()) << reply.body;
        EXPECT_TRUE(queue.HasPushes()) << reply.body;
        EXPECT_FALSE(queue.news()) << reply.body;
    }
}

// A push the server refuses as it is would be refused for ever and take every later push down with it: it is
// dropped and the next push goes alone. A refusal of the moment (sign-in, timeout, pace) keeps it queued.
TEST(CloudExchangeQueueTest, APushTheServerRefusesAsItIsIsDroppedAndTheNextOneGoesAlone) {
    const std::pair<int, bool> replies[] = {{400, true},  {413, true},  {422, true}, {401, false},
                                            {408, false}, {429, false}, {503, false}};
    for (const auto& [status, dropped] : replies) {
        SCOPED_TRACE(status);
        CloudExchangeQueue queue("http://cloud");
        queue.Queue(NamePush("Ayla", 1000, 10));
        queue.Begin();
        queue.Finish({status, "{\"error\":\"no\"}", ""});
        EXPECT_FALSE(queue.lastOk());
        EXPECT_EQ(queue.HasPushes(), !dropped);
        queue.Queue(NamePush("Bran", 2000, 25));
        std::string why;
        std::optional<CloudPush> sent = svc::CloudWire::Parse(queue.Begin().body, &why);
        ASSERT_TRUE(sent) << why;
        ASSERT_EQ(sent->rows.variables.size(), 1u);
        EXPECT_EQ(sent->rows.variables[0], NameRow("Bran", 2000));
        queue.Finish({400, "{\"error\":\"no\"}", ""});
        EXPECT_FALSE(queue.HasPushes()) << "refused in its turn";
        EXPECT_FALSE(queue.AnswerLacksPushes());
    }
}
