#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "services/CloudExchangeQueue.h"
#include "services/CloudMergeRules.h"
#include "services/CloudSaveService.h"
#include "services/CloudWire.h"
#include "services/FileCloudRemote.h"
#include "services/SqliteStore.h"
#include "tests/services/TestSupport.h"

using namespace svc;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// A count joined as base plus both changes.
std::optional<CloudValue> JoinCounts(const CloudValue& base, const CloudValue& mine, const CloudValue& theirs, bool,
                                     std::string*) {
    return CloudValue(std::get<int32_t>(mine) + std::get<int32_t>(theirs) - std::get<int32_t>(base));
}

// A bag of words, "a,b": joined as the union; a side that reads "garbled" is not joined.
std::optional<CloudValue> JoinBags(const CloudValue&, const CloudValue& mine, const CloudValue& theirs, bool,
                                   std::string* unjoined) {
    const std::string& m = std::get<std::string>(mine);
    const std::string& t = std::get<std::string>(theirs);
    if (m == "garbled" || t == "garbled") {
        *unjoined = "a bag that does not read";
        return m == "garbled" ? theirs : mine;
    }
    std::vector<std::string> words;
    for (const std::string* side : {&m, &t}) {
        std::stringstream in(*side);
        for (std::string w; std::getline(in, w, ',');)
            if (!w.empty() && std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
    }
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ",") + w;
    return CloudValue(out);
}

// A cloud file that can stop answering, as a network does.
class FlakyCloud : public CloudRemote {
public:
    explicit FlakyCloud(const std::string& path) : file_(path) {}
    bool Connect(std::string* error) override { return Reachable(error) && file_.Connect(error); }
    std::optional<CloudSnapshot> Pull(std::string* error) override {
        if (!Reachable(error)) return std::nullopt;
        return file_.Pull(error);
    }
    bool Push(const CloudSnapshot& rows, std::string* error) override {
        return Reachable(error) && file_.Push(rows, error);
    }
    bool up = true;

private:
    bool Reachable(std::string* error) const {
        if (!up && error) *error = "the network is down";
        return up;
    }
    FileCloudRemote file_;
};

// The rows of one account on a cloud server that joins a pushed count by its base, as the real server does.
struct JoiningServer {
    CloudPush Answer(const std::string& body) {
        std::string why;
        std::optional<CloudPush> push = body.empty() ? CloudPush{} : CloudWire::Parse(body, &why);
        EXPECT_TRUE(push) << why;
        const CloudVariableDecl count{"Count", CloudType::Int, int32_t{0}, ConflictRule::Merged, JoinCounts};
        for (const StoredVariable& v : push ? push->rows.variables : std::vector<StoredVariable>()) {
            auto stored = rows.find(v.key);
            auto base = std::find_if(push->bases.begin(), push->bases.end(), [&](auto& b) { return b.key == v.key; });
            std::optional<StoredVariable> joined;
            if (stored != rows.end() && base != push->bases.end() && v.key == "Count") {
                const CloudStamp stamp{std::max(stored->second.stamp.timeMs, v.stamp.timeMs) + 1, v.stamp.device};
                joined = CloudMergeRules::JoinRecords(count, *base, v, stored->second, stamp);
            }
            if (joined)
                rows[v.key] = *joined;
            else if (stored == rows.end() || CloudMergeRules::IncomingWins(&stored->second, v))
                rows[v.key] = v;
        }
        CloudPush all;
        for (const auto& [key, row] : rows) all.rows.variables.push_back(row);
        return all;
    }
    int Count() const { return static_cast<int>(std::get<int64_t>(rows.at("Count").value)); }
    std::map<std::string, StoredVariable> rows;
};

// A device's remote on that server whose exchanges the test carries: a request goes out with Send and its
// answer comes back only with Answer, so a push can be held unanswered while the device plays on.
class HeldBackCloud : public CloudRemote {
public:
    explicit HeldBackCloud(JoiningServer* server) : server_(server) {}
    bool Connect(std::string*) override { return true; }
    std::optional<CloudSnapshot> Pull(std::string* error) override { return queue_.TakeLatest(error); }
    bool Push(const CloudSnapshot& rows, std::string* error) override { return PushJoined({rows, {}}, error); }
    bool PushJoined(const CloudPush& push, std::string*) override {
        queue_.Queue(push);
        return true;
    }
    bool HasNews() override { return queue_.news(); }
    bool PullMissesPushes() override { return queue_.AnswerLacksPushes(); }

    CloudRequest Send() { return queue_.Begin(); }
    void Answer(const CloudRequest& request) {
        queue_.Finish({200, CloudWire::Dump(server_->Answer(request.body)), ""});
    }
    void Lose() { queue_.Finish({0, "", "the network is down"}); }
    void Exchange() { Answer(Send()); }

private:
    JoiningServer* server_;
    CloudExchangeQueue queue_{"http://cloud"};
};

// One run of one device: its world, its data folder, maybe a cloud; initialised and settled.
class JoiningDevice {
public:
    JoiningDevice(const std::string& dataDir, const std::string& cloudPath, int64_t* clockMs,
                  std::shared_ptr<CloudRemote> remote = nullptr) {
        CloudSaveConfig c;
        c.dataDir = dataDir;
        c.cloudPath = cloudPath;
        c.remote = std::move(remote);
        c.clockMs = [clockMs] { return *clockMs; };
        service = std::make_unique<CloudSaveService>(world, c);
        service->Declare({"Count", CloudType::Int, int32_t{0}, ConflictRule::Merged, JoinCounts});
        service->Declare({"Bag", CloudType::Text, std::string(), ConflictRule::Merged, JoinBags});
        service->Declare({"Name", CloudType::Text, std::string("Apprentice"), ConflictRule::LatestWrite});
        service->Initialize(true, true, true);
        Frame();
        Frame();
        *clockMs += 1000;
    }
    void Frame() { world.Step(1.0f / 60); }
    void Add(int n) {
        service->SetInt("Count", Count() + n);
        service->Save();
        Frame();
    }
    void Bag(const std::string& words) {
        service->SetText("Bag", words);
        service->Save();
        Frame();
    }
    int Count() const { return service->GetInt("Count"); }

    eng::World world;
    std::unique_ptr<CloudSaveService> service;
};

class CloudMergeTest : public ::testing::Test {
protected:
    std::string A() const { return dir.Sub("deviceA"); }
    std::string B() const { return dir.Sub("deviceB"); }
    std::string Cloud() const { return dir.Sub("cloud.db"); }
    std::string Offline() const { return dir.Sub("no-such-folder/cloud.db"); }
    TempDir dir;
    int64_t clockMs = 1'700'000'000'000;
};

TEST_F(CloudMergeTest, ChangesMadeOnBothDevicesSinceTheyLastMetAreJoinedAndThePlayerIsTold) {
    {
        JoiningDevice a(A(), Cloud(), &clockMs);
        a.Add(5);
    }
    {
        JoiningDevice b(B(), Offline(), &clockMs);
        b.Add(3);
    }
    {
        JoiningDevice b(B(), Cloud(), &clockMs);
        EXPECT_EQ(b.Count(), 8);
        EXPECT_EQ(b.service->notice(), CloudSaveService::kJoinedNotice);
        EXPECT_TRUE(b.service->backups().empty());
    }
    for (const std::string& device : {A(), B()}) {
        JoiningDevice d(device, Cloud(), &clockMs);
        EXPECT_EQ(d.Count(), 8) << device;
        EXPECT_EQ(d.service->notice(), "") << "nothing left to join on " << device;
    }
    JoiningDevice offline(A(), Offline(), &clockMs);
    EXPECT_EQ(offline.Count(), 8) << "the joined value is kept on the device";
}

TEST_F(CloudMergeTest, WhenOnlyOneSideChangedItsValueStandsWhicheverWroteLast) {
    {
        JoiningDevice a(A(), Cloud(), &clockMs);
        a.Add(5);
    }
    {
        JoiningDevice b(B(), Cloud(), &clockMs);
        EXPECT_EQ(b.Count(), 5);
    }
    {
        JoiningDevice a(A(), Offline(), &clockMs);
        a.Add(1);  // A is ahead; B is still where both met
    }
    {
        JoiningDevice b(B(), Offline(), &clockMs);
        b.service->SetText("Name", "Bran");  // a later write on B, of another variable
        b.service->Save();
        b.Frame();
    }
    { JoiningDevice a(A(), Cloud(), &clockMs); }
    JoiningDevice b(B(), Cloud(), &clockMs);
    EXPECT_EQ(b.Count(), 6);
    EXPECT_EQ(b.service->notice(), "");
}

TEST_F(CloudMergeTest, TheSameChangeMadeOnBothSidesCountsTwice) {
    { JoiningDevice a(A(), Cloud(), &clockMs); }
    {
        JoiningDevice a(A(), Offline(), &clockMs);
        a.Add(1);
    }
    {
        JoiningDevice b(B(), Offline(), &clockMs);
        b.Add(1);
    }
    { JoiningDevice a(A(), Cloud(), &clockMs); }
    JoiningDevice b(B(), Cloud(), &clockMs);
    EXPECT_EQ(b.Count(), 2);
}

// What both last held is kept on each device: after a restart the join still starts from it.
TEST_F(CloudMergeTest, WhatBothLastHeldOutlivesARestart) {
    {
        JoiningDevice a(A(), Cloud(), &clockMs);
        a.Add(5);
    }
    {
        JoiningDevice b(B(), Cloud(), &clockMs);
        ASSERT_EQ(b.Count(), 5);
    }
    {
        JoiningDevice a(A(), Offline(), &clockMs);
        a.Add(2);
    }
    {
        JoiningDevice b(B(), Offline(), &clockMs);
        b.Add(1);
    }
    { JoiningDevice b(B(), Cloud(), &clockMs); }
    JoiningDevice a(A(), Cloud(), &clockMs);
    EXPECT_EQ(a.Count(), 5 + 2 + 1);
}

// Both signed in at once: each save first joins what the other pushed meanwhile, so no push writes over another.
TEST_F(CloudMergeTest, TwoDevicesPlayingAtOnceNeverPushOverEachOther) {
    JoiningDevice a(A(), Cloud(), &clockMs);
    JoiningDevice b(B(), Cloud(), &clockMs);
    a.Add(2);
    clockMs += 10;
    b.Add(3);
    clockMs += 10;
    a.Add(1);
    a.service->Load();
    EXPECT_EQ(a.Count(), 6);
    b.service->Load();
    EXPECT_EQ(b.Count(), 6);
}

// A cloud that stops answering holds back the push of a joined variable, with one line for all the saves that
// could not reach it; once it answers, what this device did meanwhile is joined with what others pushed.
TEST_F(CloudMergeTest, WhileTheCloudIsUnreachableNothingIsPushedAndItIsJoinedOnceItAnswers) {
    auto flaky = std::make_shared<FlakyCloud>(Cloud());
    JoiningDevice a(A(), "", &clockMs, flaky);
    JoiningDevice b(B(), Cloud(), &clockMs);
    ASSERT_TRUE(a.service->IsSignedIn());
    LogCapture log;
    flaky->up = false;
    a.Add(2);
    a.Add(2);
    EXPECT_EQ(log.CountContaining("cannot load from the cloud"), 1u);
    clockMs += 10;
    b.Add(3);
    flaky->up = true;
    clockMs += 10;
    a.Add(1);
    EXPECT_EQ(a.Count(), 8);
    b.service->Load();
    EXPECT_EQ(b.Count(), 8);
}

// A new game's starting record is what its play is joined against: the starting kit itself is not added twice.
TEST_F(CloudMergeTest, ANewGamesStartingRecordIsWhatItsPlayIsJoinedAgainst) {
    {
        JoiningDevice a(A(), Cloud(), &clockMs);
        a.Add(20);
    }
    {
        JoiningDevice b(B(), Offline(), &clockMs);
        {
            CloudSaveService::StartingRecords starting(*b.service);
            b.service->SetInt("Count", 10);
        }
        b.Add(2);
    }
    JoiningDevice b(B(), Cloud(), &clockMs);
    EXPECT_EQ(b.Count(), 22);
}

// A store written before the game kept what devices last held alike cannot tell which changes are new: the
// later write wins as it always did, and the value it replaced is kept as a backup that can be brought back.
TEST_F(CloudMergeTest, AStoreThatKeptNoBasesLetsTheLaterWriteWinAndKeepsTheOtherAsABackup) {
    for (bool cloudLater : {true, false}) {
        SCOPED_TRACE(cloudLater ? "the cloud wrote later" : "the device wrote later");
        TempDir run;
        const std::string old = run.Sub("old"), cloud = run.Sub("cloud.db");
        {
            std::string error;
            auto store = SqliteStore::Open(old + "/" + CloudSaveService::kStoreFileName, true, &error);
            ASSERT_TRUE(store) << error;
            const int64_t stamp = cloudLater ? clockMs - 5000 : clockMs + 5000;
            ASSERT_TRUE(store->Merge({{{"Count", "int", int64_t{4}, {stamp, "old-device"}}}, {}}, &error)) << error;
        }
        {
            JoiningDevice other(run.Sub("other"), cloud, &clockMs);
            other.Add(9);
        }
        std::string kept;
        {
            JoiningDevice d(old, cloud, &clockMs);
            const int winner = cloudLater ? 9 : 4, loser = cloudLater ? 4 : 9;
            EXPECT_EQ(d.Count(), winner);
            ASSERT_EQ(d.service->backups().size(), 1u);
            const CloudBackup& backup = d.service->backups()[0];
            EXPECT_EQ(backup.row.key, "Count");
            EXPECT_EQ(backup.row.value, StoredValue(int64_t{loser}));
            EXPECT_NE(d.service->notice().find("could not be joined"), std::string::npos) << d.service->notice();
            EXPECT_NE(d.service->notice().find("backup " + backup.name), std::string::npos) << d.service->notice();
            kept = backup.name;
        }
        JoiningDevice d(old, "", &clockMs);
        ASSERT_EQ(d.service->backups().size(), 1u) << "backups are kept in the device store";
        std::string error;
        ASSERT_TRUE(d.service->Restore(kept, &error)) << error;
        EXPECT_EQ(d.Count(), cloudLater ? 4 : 9);
        ASSERT_EQ(d.service->backups().size(), 2u) << "the value a restore replaces is kept too";
        EXPECT_EQ(d.service->backups()[1].row.value, StoredValue(int64_t{cloudLater ? 9 : 4}));
        EXPECT_FALSE(d.service->Restore(kept, &error)) << "it already holds that value";
        EXPECT_FALSE(d.service->Restore("Count-19700101-000000", &error));
        EXPECT_NE(error.find("no backup named"), std::string::npos) << error;
        ASSERT_TRUE(d.service->FlushNow());
        JoiningDevice again(old, "", &clockMs);
        EXPECT_EQ(again.Count(), cloudLater ? 4 : 9);
    }
}

TEST_F(CloudMergeTest, ASideThatDoesNotReadIsNotJoinedButKeptAsABackup) {
    {
        JoiningDevice a(A(), Cloud(), &clockMs);
        a.Bag("garbled");
    }
    {
        JoiningDevice b(B(), Offline(), &clockMs);
        b.Bag("moss,ember");
    }
    JoiningDevice b(B(), Cloud(), &clockMs);
    EXPECT_EQ(b.service->GetText("Bag"), "moss,ember");
    ASSERT_EQ(b.service->backups().size(), 1u);
    EXPECT_EQ(b.service->backups()[0].row.value, StoredValue(std::string("garbled")));
    EXPECT_EQ(b.service->backups()[0].why, "a bag that does not read");
    EXPECT_EQ(b.service->notice().rfind(CloudSaveService::kJoinedNotice, 0), 0u) << b.service->notice();
}

}  // namespace

// Saves made while a push is unanswered are joined against what the cloud said before that push: the count on
// screen never goes back, and the cloud ends with every change once.
TEST_F(CloudMergeTest, SavesWhileAPushIsUnansweredNeitherLowerTheCountNorLoseItInTheCloud) {
    JoiningServer server;
    auto cloudC = std::make_shared<HeldBackCloud>(&server);
    cloudC->Exchange();
    JoiningDevice c(dir.Sub("deviceC"), "", &clockMs, cloudC);
    c.Add(10);
    cloudC->Exchange();
    ASSERT_EQ(server.Count(), 10);

    auto cloudA = std::make_shared<HeldBackCloud>(&server);
    cloudA->Exchange();
    JoiningDevice a(A(), "", &clockMs, cloudA);
    ASSERT_EQ(a.Count(), 10);
    a.Add(5);
    const CloudRequest held = cloudA->Send();
    ASSERT_EQ(held.method, "POST");
    for (int step : {2, 1, 4}) {
        const int before = a.Count();
        clockMs += 1000;
        a.Add(step);
        EXPECT_EQ(a.Count(), before + step) << "a save while the push of 15 is unanswered";
    }
    c.Add(3);
    cloudC->Exchange();
    ASSERT_EQ(server.Count(), 13);
    cloudA->Answer(held);
    a.Frame();
    EXPECT_EQ(a.Count(), 22) << "the answer to the first push is older than the saves since";
    cloudA->Exchange();
    a.Frame();
    EXPECT_EQ(server.Count(), 25) << "10 from C, 5 + 2 + 1 + 4 from A, 3 more from C";
    EXPECT_EQ(a.Count(), 25);
    cloudC->Exchange();
    c.Frame();
    EXPECT_EQ(c.Count(), 25);
}

// A push that got no answer goes again with those queued since; the saves in between keep every change.
TEST_F(CloudMergeTest, SavesWhileTheCloudIsDownAreAllPushedOnceItAnswers) {
    JoiningServer server;
    auto cloudC = std::make_shared<HeldBackCloud>(&server);
    cloudC->Exchange();
    JoiningDevice c(dir.Sub("deviceC"), "", &clockMs, cloudC);
    c.Add(10);
    cloudC->Exchange();
    auto cloudA = std::make_shared<HeldBackCloud>(&server);
    cloudA->Exchange();
    JoiningDevice a(A(), "", &clockMs, cloudA);
    ASSERT_EQ(a.Count(), 10);
    for (int step : {5, 2, 3}) {
        a.Add(step);
        cloudA->Send();
        cloudA->Lose();
        EXPECT_GE(a.Count(), 15);
    }
    EXPECT_EQ(a.Count(), 20);
    cloudA->Exchange();
    a.Frame();
    EXPECT_EQ(server.Count(), 20);
    EXPECT_EQ(a.Count(), 20);
}
