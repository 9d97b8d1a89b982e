/*
 * Plays two devices that share one cloud file and checks how their saves merge. Building a Session
 * opens the device's store, initialises the service and runs two frames, so a test can read the
 * merged values straight away. Latest-write variables go to the later write, while the currency
 * adds up what each device earned and spent. Sessions read the clock through a pointer to the
 * fixture's value, so a test moves it forward by hand to make one write later than another. A
 * cloud path in a folder that does not exist plays the part of being offline.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "services/CloudSaveService.h"
#include "tests/services/TestSupport.h"

using namespace svc;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Each entry of newValues holds the keys of one event, so its size is the number of events raised.
struct Recorder {
    int signInFailed = 0;
    std::vector<std::vector<std::string>> newValues;
    void OnSignInFailed() { ++signInFailed; }
    void OnNewValues(const std::vector<std::string>& keys) { newValues.push_back(keys); }
};

// One run of the game on one device: its own world, its data folder, maybe a cloud; initialised and settled.
class Session {
public:
    Session(const std::string& dataDir, const std::string& cloudPath, int64_t* clockMs) {
        CloudSaveConfig c;
        c.dataDir = dataDir;
        c.cloudPath = cloudPath;
        // Reads through the pointer at each call, so time moved by the test reaches a live
        // session; the pointed-to value must outlive the session.
        c.clockMs = [clockMs] { return *clockMs; };
        service = std::make_unique<CloudSaveService>(world, c);
        service->Declare({"PlayerName", CloudType::Text, std::string("Apprentice"), ConflictRule::LatestWrite});
        service->Declare({"Stamina", CloudType::Int, int32_t{2}, ConflictRule::LatestWrite});
        service->Declare({"CrystalCurrency", CloudType::Currency, int32_t{200}, ConflictRule::Counter});
        service->AddSignInFailedHandler(CloudSaveService::Handler::Bind<&Recorder::OnSignInFailed>(&events));
        service->AddNewValuesHandler(CloudSaveService::NewValuesHandler::Bind<&Recorder::OnNewValues>(&events));
        // Comes after the declarations and handlers, so that what the first sync changes is known
        // to the service and reported to the recorder.
        service->Initialize(true, true, true);
        Frame();
        Frame();
    }
    // The service goes before the recorder its handlers point to and the world it was built on.
    ~Session() { service.reset(); }
    void Frame() { world.Step(1.0f / 60); }
    // A negative amount spends. Save only asks for the write and the frame carries it out, so the
    // session may end right after this returns.
    void AddCrystals(int amount) {
        service->SetCurrency("CrystalCurrency", service->GetCurrency("CrystalCurrency") + amount);
        service->Save();
        Frame();
    }
    void Rename(const std::string& name) {
        service->SetText("PlayerName", name);
        service->Save();
        Frame();
    }
    int Crystals() const { return service->GetCurrency("CrystalCurrency"); }
    std::string Name() const { return service->GetText("PlayerName"); }

    eng::World world;
    Recorder events;
    std::unique_ptr<CloudSaveService> service;
};

class CloudSyncTest : public ::testing::Test {
protected:
    std::string A() const { return dir.Sub("deviceA"); }
    std::string B() const { return dir.Sub("deviceB"); }
    std::string Cloud() const { return dir.Sub("cloud.db"); }
    // The folder is never created and SQLite does not make one, so the cloud file cannot be opened
    // and sign-in fails.
    std::string Offline() const { return dir.Sub("no-such-folder/cloud.db"); }
    TempDir dir;
    int64_t clockMs = 1'700'000'000'000;
};

TEST_F(CloudSyncTest, OfflineEarningsOnTwoDevicesAddUpAndTheLaterNameWins) {
    // The result must not depend on who reaches the cloud first, so both orders run, each in a
    // fresh folder with nothing left from the other.
    for (bool bSyncsFirst : {false, true}) {
        SCOPED_TRACE(bSyncsFirst ? "B syncs first" : "A syncs first");
        TempDir run;
        auto a = run.Sub("a"), b = run.Sub("b"), cloud = run.Sub("cloud.db"), offline = run.Sub("none/c.db");
        {
            Session s(a, offline, &clockMs);
            EXPECT_EQ(s.events.signInFailed, 1);
            s.AddCrystals(50);
            s.Rename("Ayla");
        }
        clockMs += 1000;
        {
            Session s(b, offline, &clockMs);
            s.AddCrystals(30);
            s.AddCrystals(-20);
            s.Rename("Bran");
        }
        clockMs += 1000;
        // Each device comes online once, then both check again.
        auto first = bSyncsFirst ? b : a, second = bSyncsFirst ? a : b;
        { Session s(first, cloud, &clockMs); }
        {
            Session s(second, cloud, &clockMs);
            // 200 at the start, 50 from A and 30 - 20 from B make 260.
            EXPECT_EQ(s.Crystals(), 260);
            ASSERT_EQ(s.events.newValues.size(), 1u);
            // The second device's own name is the later one only when it is B.
            std::vector<std::string> expected = {"CrystalCurrency"};
            // When B syncs first, the second device is A, whose "Ayla" is a second older than
            // "Bran" and gets replaced, so the name is reported too. It stands first in the list,
            // as it does in the declarations.
            if (bSyncsFirst) expected.insert(expected.begin(), "PlayerName");
            EXPECT_EQ(s.events.newValues[0], expected);
        }
        // The device that synced first has not yet seen the other's changes; this further session
        // brings them in.
        for (const auto& device : {a, b}) {
            Session s(device, cloud, &clockMs);
            EXPECT_EQ(s.Crystals(), 200 + 50 + 30 - 20) << device;
            EXPECT_EQ(s.Name(), "Bran") << device;
        }
    }
}

TEST_F(CloudSyncTest, SpendingOnBothDevicesNeverLeavesANegativeTotal) {
    {
        Session s(A(), Offline(), &clockMs);
        s.AddCrystals(-150);
    }
    {
        Session s(B(), Offline(), &clockMs);
        s.AddCrystals(-150);
    }
    { Session s(A(), Cloud(), &clockMs); }
    Session s(B(), Cloud(), &clockMs);
    // The two spendings add up to 200 - 150 - 150 = -100, which reads as 0. The 10 earned next
    // must then show as 10 and not vanish into that debt.
    EXPECT_EQ(s.Crystals(), 0);
    s.AddCrystals(10);
    EXPECT_EQ(s.Crystals(), 10);
}

TEST_F(CloudSyncTest, SaveWhileSignedInPushesAndLoadOnTheOtherDeviceRaisesNewValues) {
    Session a(A(), Cloud(), &clockMs);
    Session b(B(), Cloud(), &clockMs);
    EXPECT_TRUE(a.service->IsSignedIn());
    EXPECT_TRUE(b.service->IsSignedIn());
    // Drops whatever the first sync reported, so that the count below belongs to Load alone.
    b.events.newValues.clear();

    clockMs += 10;
    a.service->SetInt("Stamina", 7);
    a.service->Save();
    a.Frame();
    b.service->Load();
    ASSERT_EQ(b.events.newValues.size(), 1u);
    EXPECT_EQ(b.events.newValues[0], (std::vector<std::string>{"Stamina"}));
    EXPECT_EQ(b.service->GetInt("Stamina"), 7);

    b.service->Load();  // nothing new: no event
    EXPECT_EQ(b.events.newValues.size(), 1u);
}

TEST_F(CloudSyncTest, ACloudRowThatDoesNotReadIsRefusedAndTheLocalValueStays) {
    {
        Session s(A(), Cloud(), &clockMs);
        s.Rename("Ayla");
    }
    // Another device, of a later version, wrote the name as a number.
    {
        eng::World w;
        CloudSaveConfig c;
        c.dataDir = B();
        c.cloudPath = Cloud();
        c.deviceId = "zz-later";
        // Five seconds ahead, so this row is newer than "Ayla" and would win if it could be read;
        // the name stays because the row is refused, not because it is old.
        c.clockMs = [this] { return clockMs + 5000; };
        CloudSaveService other(w, c);
        // The same key under another type, so the cloud receives an int row that the first device,
        // which declares text, cannot read.
        other.Declare({"PlayerName", CloudType::Int, int32_t{0}, ConflictRule::LatestWrite});
        other.Initialize(true, true, true);
        w.Step(1.0f / 60);
        w.Step(1.0f / 60);
        other.SetInt("PlayerName", 12);
        other.Save();
        w.Step(1.0f / 60);
    }
    LogCapture log;
    Session s(A(), Cloud(), &clockMs);
    EXPECT_EQ(s.Name(), "Ayla");
    EXPECT_EQ(log.CountContaining("\"PlayerName\""), 1u);
}

}  // namespace

// A new game started offline writes its starting records; when the device later reaches the cloud, a game
// played elsewhere keeps its progress, and what the player does after the start still counts as a write.
TEST_F(CloudSyncTest, AGameStartedOfflineNeverWritesItsStartingRecordsOverTheCloudsProgress) {
    {
        Session b(B(), Cloud(), &clockMs);
        b.Rename("Ayla");
        b.service->SetInt("Stamina", 7);
        b.service->Save();
        b.Frame();
    }
    clockMs += 60'000;
    {
        Session a(A(), Offline(), &clockMs);
        {
            // Values set while this object lives count as starting records. It is gone before Save
            // runs, so that standing does not depend on when the values are stored.
            CloudSaveService::StartingRecords starting(*a.service);
            a.service->SetText("PlayerName", "Apprentice");
            a.service->SetInt("Stamina", 2);
        }
        a.service->Save();
        a.Frame();
        clockMs += 1000;
        a.service->SetInt("Stamina", 3);  // played on after the start: a write like any other
        a.service->Save();
        a.Frame();
        EXPECT_EQ(a.Name(), "Apprentice");
    }
    clockMs += 60'000;
    {
        Session a(A(), Cloud(), &clockMs);
        // The starting name was written a minute after "Ayla" and would win by time alone; as a
        // starting record it gives way. Stamina 3 was set after the start, so it beats the older
        // 7.
        EXPECT_EQ(a.Name(), "Ayla") << "the cloud's name wins over the starting one";
        EXPECT_EQ(a.service->GetInt("Stamina"), 3) << "the later play wins as before";
    }
    Session b(B(), Cloud(), &clockMs);
    EXPECT_EQ(b.Name(), "Ayla") << "the cloud still holds the progress";
}

// Storing a value the device already holds (a manager writing its unchanged record again) is no new write: the
// change the other device made in the meantime still wins.
TEST_F(CloudSyncTest, RewritingAnUnchangedValueDoesNotWinOverAChangeMadeElsewhere) {
    {
        Session a(A(), Cloud(), &clockMs);
        a.Rename("Cato");
    }
    clockMs += 1000;
    {
        Session b(B(), Cloud(), &clockMs);
        EXPECT_EQ(b.Name(), "Cato");
        b.Rename("Ayla");
    }
    clockMs += 1000;
    {
        Session a(A(), Offline(), &clockMs);
        // A already holds "Cato", so this must not count as a write. Taken as one, it would be a
        // second newer than "Ayla" and undo B's change.
        a.Rename("Cato");
    }
    clockMs += 1000;
    Session a(A(), Cloud(), &clockMs);
    EXPECT_EQ(a.Name(), "Ayla");
}

namespace {

// A cloud file with a trigger in it could rewrite every device's save as it syncs; it is not signed in to, and
// nothing it holds runs.
TEST_F(CloudSyncTest, ACloudFileHoldingATriggerIsNeitherSignedInToNorRun) {
    {
        Session s(A(), Cloud(), &clockMs);
        ASSERT_TRUE(s.service->IsSignedIn());
        s.AddCrystals(90);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Cloud().c_str(), &db), SQLITE_OK);
    // Were it to run, any update of a counter would set the added amounts to 0, wiping the 90
    // stored above.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER zero AFTER UPDATE ON counters BEGIN UPDATE counters SET added = 0; END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log(true);
    Session s(A(), Cloud(), &clockMs);
    EXPECT_FALSE(s.service->IsSignedIn());
    EXPECT_EQ(s.events.signInFailed, 1);
    EXPECT_GE(log.CountContaining("trigger"), 1u);
    s.AddCrystals(10);
    // 200 + 90 + 10: without the cloud, the local save keeps its total and play goes on.
    EXPECT_EQ(s.Crystals(), 300);
    sqlite3_open(Cloud().c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT added FROM counters WHERE key = 'CrystalCurrency';", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // 0 would mean that the trigger ran, and 100 that the 10 just earned was pushed in spite of
    // the refused sign-in.
    EXPECT_EQ(sqlite3_column_int64(st, 0), 90) << "the cloud's counter is as it was";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
