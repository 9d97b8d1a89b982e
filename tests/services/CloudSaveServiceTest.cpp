/*
 * Runs the save service as one device against a real SQLite store in a temporary folder and checks
 * what a later start reads back. A test builds a Device on the fixture's Config, sets values,
 * calls Save and steps the world, since the end of a frame is what normally carries a requested
 * save to disk. A restart is played by letting that Device go out of scope and building another on
 * the same folder. Raw SQL alters the store before or during a run, to show how damage and failed
 * writes are met. The last test stands apart and checks how the data folder is chosen.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "tests/services/TestSupport.h"

using namespace svc;
using testsupport::LogCapture;
using testsupport::ManualClock;
using testsupport::TempDir;

namespace {

// One table shared by each Device, so a restart or a probe declares the same keys, types and
// defaults. The tests rely on these defaults: an unsaved "Count" reads 2 and untouched "Crystals"
// read 200.
const std::vector<CloudVariableDecl>& Declarations() {
    static const std::vector<CloudVariableDecl> decls = {
        {"Name", CloudType::Text, std::string("Apprentice"), ConflictRule::LatestWrite},
        {"Count", CloudType::Int, int32_t{2}, ConflictRule::LatestWrite},
        {"Flag", CloudType::Bool, false, ConflictRule::LatestWrite},
        {"Timer", CloudType::Float, 0.0f, ConflictRule::LatestWrite},
        {"Crystals", CloudType::Currency, int32_t{200}, ConflictRule::Counter},
    };
    return decls;
}

// Counts what the service raises. The handlers are bound to this object's address, so it has to
// stay in place for as long as the service can call them.
struct Events {
    int completed = 0;
    int signInFailed = 0;
    std::vector<std::vector<std::string>> newValues;
    void OnComplete() { ++completed; }
    void OnSignInFailed() { ++signInFailed; }
    void OnNewValues(const std::vector<std::string>& keys) { newValues.push_back(keys); }
};

// One start of the game on the device. Variables are declared and handlers attached in the
// constructor, before a test can call Initialize, so no completion or sign-in event is missed.
class Device {
public:
    Device(eng::World& world, CloudSaveConfig config) : service(world, std::move(config)) {
        for (const auto& s : Declarations()) service.Declare(s);
        service.AddInitializeCompleteHandler(CloudSaveService::Handler::Bind<&Events::OnComplete>(&events));
        service.AddSignInFailedHandler(CloudSaveService::Handler::Bind<&Events::OnSignInFailed>(&events));
        service.AddNewValuesHandler(CloudSaveService::NewValuesHandler::Bind<&Events::OnNewValues>(&events));
    }
    // Declared before the service, so it is built first and destroyed last; the handlers bound to
    // it never outlive it.
    Events events;
    CloudSaveService service;
};

// Runs a raw statement against a store file, as a hand edit or a damaged sync would.
void Tamper(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message stays null when the statement succeeds. It is copied, and the database closed,
    // before the check below, because a failing ASSERT returns from this function at once.
    std::string why = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

class CloudSaveServiceTest : public ::testing::Test {
protected:
    // Each call gives the same folder, so services built from it share one store. The clock is
    // read through the fixture at each call, so a change to clock.nowMs also reaches a service
    // that is already running.
    CloudSaveConfig Config() const {
        CloudSaveConfig c;
        c.dataDir = dir.Sub("data");
        c.clockMs = [this] { return clock.nowMs; };
        return c;
    }
    // "Count" as the next start of the game on this device reads it from the store.
    int32_t StoredCount() const {
        // A second service on its own world reads the same file while the tested one may still be
        // open, so it sees what was written and not what the other holds in memory. With nothing
        // stored it returns the default 2, so a test must save some other number to prove a write.
        eng::World other;
        Device probe(other, Config());
        return probe.service.GetInt("Count");
    }
    TempDir dir;
    ManualClock clock;
    eng::World world;
};

TEST_F(CloudSaveServiceTest, FreshStoreReadsDefaultsAndSavedValuesSurviveARestart) {
    {
        Device d(world, Config());
        auto& s = d.service;
        EXPECT_EQ(s.GetText("Name"), "Apprentice");
        EXPECT_EQ(s.GetInt("Count"), 2);
        EXPECT_FALSE(s.GetBool("Flag"));
        EXPECT_EQ(s.GetFloat("Timer"), 0.0f);
        EXPECT_EQ(s.GetCurrency("Crystals"), 200);

        s.SetText("Name", "Mira \xC3\xA9");
        s.SetInt("Count", -7);
        s.SetBool("Flag", true);
        // 12.375 is 12 + 3/8, which a binary float holds exactly, so the exact comparison after
        // the restart is sound.
        s.SetFloat("Timer", 12.375f);
        s.SetCurrency("Crystals", 150);
        EXPECT_EQ(s.GetText("Name"), "Mira \xC3\xA9");  // a write is visible at once
        EXPECT_EQ(s.GetCurrency("Crystals"), 150);
        s.Save();
        world.Step(1.0f / 60);
    }
    Device again(world, Config());
    auto& s = again.service;
    EXPECT_EQ(s.GetText("Name"), "Mira \xC3\xA9");
    EXPECT_EQ(s.GetInt("Count"), -7);
    EXPECT_TRUE(s.GetBool("Flag"));
    EXPECT_EQ(s.GetFloat("Timer"), 12.375f);
    EXPECT_EQ(s.GetCurrency("Crystals"), 150);
}

TEST_F(CloudSaveServiceTest, WritesWithoutSaveAreNotStored) {
    {
        Device d(world, Config());
        // The value is set but Save is not called, so neither the end of the frame nor the
        // service's destruction may write it; the next start reads the default 2.
        d.service.SetInt("Count", 9);
        world.Step(1.0f / 60);
    }
    Device again(world, Config());
    EXPECT_EQ(again.service.GetInt("Count"), 2);
}

TEST_F(CloudSaveServiceTest, SaveIsWrittenAtTheEndOfTheFrameAndOnFocusLossAndQuit) {
    Device d(world, Config());
    d.service.SetInt("Count", 5);
    d.service.Save();
    EXPECT_TRUE(d.service.SavePending());
    EXPECT_EQ(StoredCount(), 2) << "nothing is written before the frame ends";
    world.Step(1.0f / 60);
    EXPECT_FALSE(d.service.SavePending());
    EXPECT_EQ(StoredCount(), 5);

    d.service.SetInt("Count", 6);
    d.service.Save();
    // No frame is stepped between this Save and the check, so the 6 can only have been written by
    // the loss of focus.
    world.SetFocus(false);
    EXPECT_EQ(StoredCount(), 6) << "losing focus writes a requested save at once";

    d.service.SetInt("Count", 7);
    d.service.Save();  // while out of focus, a save cannot wait for a frame end
    EXPECT_EQ(StoredCount(), 7);

    // Focus has to come back first. Without it the next Save would write at once, and the check
    // after Quit would prove nothing about quitting.
    world.SetFocus(true);
    d.service.SetInt("Count", 8);
    d.service.Save();
    world.Quit();
    EXPECT_EQ(StoredCount(), 8);
}

TEST_F(CloudSaveServiceTest, InitializeCompletesOnALaterFrameAndRaisesSignInFailedWithoutACloud) {
    Device d(world, Config());
    world.Step(1.0f / 60);
    // The config names no cloud, so the sign-in asked for by the first argument fails. Initialize
    // raises nothing itself: completion and the failed sign-in both arrive with the next step.
    d.service.Initialize(true, true, true);
    EXPECT_FALSE(d.service.IsInitialized());
    world.Step(1.0f / 60);
    EXPECT_TRUE(d.service.IsInitialized());
    EXPECT_EQ(d.events.completed, 1);
    EXPECT_EQ(d.events.signInFailed, 1);
    EXPECT_FALSE(d.service.IsSignedIn());
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60);
    EXPECT_EQ(d.events.completed, 1) << "raised once";

    // The game goes on locally.
    d.service.SetInt("Count", 3);
    d.service.Save();
    world.Step(1.0f / 60);
    EXPECT_EQ(StoredCount(), 3);
}

TEST_F(CloudSaveServiceTest, WithCloudStorageOffThereIsNoSignInAttempt) {
    Device d(world, Config());
    // Differs from the test above in the first argument alone. Completion is still raised, but
    // with no sign-in tried there is none to fail.
    d.service.Initialize(false, true, true);
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(d.events.completed, 1);
    EXPECT_EQ(d.events.signInFailed, 0);
}

// The count is static so that a call through a stale handler would show even after the object is gone.
struct Listener : eng::ComponentBase<Listener> {
    // Never reset, which is fine while a single test binds it and expects it to stay 0.
    static inline int calls = 0;
    void OnComplete() { ++calls; }
};

TEST_F(CloudSaveServiceTest, HandlersOfRemovedComponentsAreNeverCalled) {
    Device d(world, Config());
    eng::GameObject* o = world.CreateObject("listener");
    auto& l = o->AddComponent<Listener>();
    d.service.AddInitializeCompleteHandler(CloudSaveService::Handler::Bind<&Listener::OnComplete>(&l));
    world.Destroy(o);
    d.service.Initialize(false, false, false);
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    // Shows that the event really was raised; without this, zero calls to the removed listener
    // would prove nothing.
    EXPECT_EQ(d.events.completed, 1);  // the live handler still runs
    EXPECT_EQ(Listener::calls, 0);
}

TEST_F(CloudSaveServiceTest, CurrencyNeverReadsBelowZeroAndAWriteReadsBackAsWritten) {
    Device d(world, Config());
    d.service.SetCurrency("Crystals", -50);
    EXPECT_EQ(d.service.GetCurrency("Crystals"), 0);
    // The write must count from what the player sees, which is 0. Were the 30 added to a hidden
    // total of -50, the sum of -20 would read as 0 instead of 30.
    d.service.SetCurrency("Crystals", 30);
    EXPECT_EQ(d.service.GetCurrency("Crystals"), 30);
}

TEST_F(CloudSaveServiceTest, ALaterWriteWinsEvenWhenTheClockStepsBack) {
    {
        Device d(world, Config());
        d.service.SetText("Name", "first");
        d.service.Save();
        world.Step(1.0f / 60);
    }
    clock.nowMs -= 60'000;  // the device's clock was set back a minute
    {
        Device d(world, Config());
        // This write carries a clock reading 60 seconds lower than the stored one, yet it must
        // replace it: on one device the order of writing decides, not the raw time.
        d.service.SetText("Name", "second");
        d.service.Save();
        world.Step(1.0f / 60);
    }
    Device again(world, Config());
    EXPECT_EQ(again.service.GetText("Name"), "second");
}

// Values that a hand edit or a broken sync left in the store: each is refused with one line naming it.
// A stored value that does not read is damage: the store is kept aside as it was, the player is told which
// variables did not read, and each plays on with what is left of it (its text with the bad bytes marked) or its
// default, until the game writes it again.
TEST_F(CloudSaveServiceTest, UnreadableStoredValuesAreKeptAsideToldAndReadAsTheirDefault) {
    {
        Device d(world, Config());
        d.service.SetText("Name", "kept");
        d.service.Save();
        world.Step(1.0f / 60);
    }
    const std::string db = DataFilePath(Config().dataDir, CloudSaveService::kStoreFileName);
    struct Case {
        const char* key;
        const char* sql;
    };
    // Four kinds of damage: bytes that are not text, a word where a number belongs, a bool outside
    // 0 and 1, and a row whose type differs from the declared one. "Name" was saved above, so its
    // row is updated; the other keys were never set, so theirs are inserted.
    const Case cases[] = {
        {"Name", "UPDATE variables SET value = CAST(x'6BC328FF74' AS TEXT) WHERE key = 'Name';"},
        {"Count", "INSERT INTO variables VALUES('Count', 'int', 'seven', 1, 'x');"},
        {"Flag", "INSERT INTO variables VALUES('Flag', 'bool', 7, 1, 'x');"},
        {"Timer", "INSERT INTO variables VALUES('Timer', 'text', 'abc', 1, 'x');"},
    };
    for (const Case& c : cases) Tamper(db, c.sql);
    // Currency lives in its own table. Were the -5 simply added to the default, the read below
    // would give 195; the expected 200 shows that the row counts for nothing.
    Tamper(db, "INSERT INTO counters VALUES('Crystals', 'x', -5, 0);");
    std::ifstream in(db, std::ios::binary);
    // Taken after the tampering and before the service opens the file, so it is what the copy kept
    // aside has to match.
    const std::string asFound((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    {
        LogCapture log;
        Device d(world, Config());
        // Five bytes give five characters: 6B, 28 and 74 read as k, ( and t, while C3, which needs
        // a continuation byte after it, and FF each become one question mark.
        EXPECT_EQ(d.service.GetText("Name"), "k?(?t") << "the bytes that are not text are marked, one for one";
        EXPECT_EQ(d.service.GetInt("Count"), 2);
        EXPECT_FALSE(d.service.GetBool("Flag"));
        EXPECT_EQ(d.service.GetFloat("Timer"), 0.0f);
        EXPECT_EQ(d.service.GetCurrency("Crystals"), 200);
        const std::string& notice = d.service.notice();
        for (const Case& c : cases)
            EXPECT_NE(notice.find(std::string("\"") + c.key + "\""), std::string::npos) << c.key << ": " << notice;
        EXPECT_NE(notice.find("\"Crystals\""), std::string::npos) << notice;
        EXPECT_EQ(notice.find('\n'), std::string::npos);

        // The time in the name comes from the configured clock. This test never moves clock.nowMs,
        // so the name can be written out in full.
        const std::string copy = DataFilePath(Config().dataDir, "cloudsave.db.damaged-20231114-221320");
        std::ifstream kept(copy, std::ios::binary);
        EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()) == asFound)
            << "the store as it was is kept byte for byte before anything is written";

        // The variable works again once written.
        d.service.SetInt("Count", 4);
        d.service.Save();
        world.Step(1.0f / 60);
    }
    EXPECT_EQ(StoredCount(), 4);
}

TEST_F(CloudSaveServiceTest, AFailedWriteKeepsTheChangesPendingAndRetriesWithoutFloodingTheLog) {
    Device d(world, Config());
    const std::string db = DataFilePath(Config().dataDir, CloudSaveService::kStoreFileName);
    // With the table renamed, writes fail although the file itself stays a valid database, and
    // undoing it later lets the same running service recover.
    Tamper(db, "ALTER TABLE variables RENAME TO moved;");
    LogCapture log;
    d.service.SetInt("Count", 5);
    d.service.Save();
    // Several seconds of play: a retry a second, one line in the log.
    for (int i = 0; i < 300; ++i) world.Step(1.0f / 60);
    EXPECT_TRUE(d.service.SavePending());
    // 300 frames of 1/60 s make five seconds, so several tries have failed by now, yet one line is
    // logged. The manual clock stands still here, so the wait between tries follows the world's
    // frames.
    EXPECT_EQ(log.CountContaining("failed"), 1u);

    Tamper(db, "ALTER TABLE moved RENAME TO variables;");
    // 61 frames are just over one second, enough for the next try to come due wherever in its wait
    // the service was.
    for (int i = 0; i < 61; ++i) world.Step(1.0f / 60);
    EXPECT_FALSE(d.service.SavePending()) << "the next retry, at most a second later, lands";
    EXPECT_EQ(StoredCount(), 5);
}

// Another program's database (damaged files are the salvage's, see CloudSaveDamageTest).
// Another program's database where the save should be is no save: it is kept aside byte for byte, never
// written, and a new save begins in its place.
TEST_F(CloudSaveServiceTest, ADatabaseThatIsNotASaveIsKeptAsideByteForByteAndANewSaveBegins) {
    // SQLite creates a missing file but not a missing folder, and no service has run yet to make
    // one.
    std::filesystem::create_directories(Config().dataDir);
    const std::string db = DataFilePath(Config().dataDir, CloudSaveService::kStoreFileName);
    Tamper(db, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('" + std::string(5000, 'z') + "');");
    // Reading inside a lambda closes the stream before the service opens the file and moves it
    // aside.
    const std::string junk = [&] {
        std::ifstream in(db, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();

    {
        LogCapture log;
        Device d(world, Config());
        EXPECT_TRUE(d.service.HasStore());
        EXPECT_EQ(log.CountContaining(d.service.notice()), 1u);
        EXPECT_NE(d.service.notice().find("a table \"notes\""), std::string::npos) << d.service.notice();
        d.service.SetInt("Count", 4);
        d.service.Save();
        world.Step(1.0f / 60);
    }
    EXPECT_EQ(StoredCount(), 4);
    std::ifstream in(DataFilePath(Config().dataDir, "cloudsave.db.damaged-20231114-221320"), std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(kept == junk) << "the other database is kept as it was";
}

TEST(DataFolderTest, OverrideThenXdgThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because setenv may invalidate what getenv returned. From here on the two
    // pointers serve only to tell whether a variable was set.
    std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("HOME", "/home/mira", 1);
    EXPECT_EQ(ResolveDataDir(std::string("/my/dir")), "/my/dir");
    // An empty override counts as none given, so the choice falls through to XDG_DATA_HOME.
    EXPECT_EQ(ResolveDataDir(std::string("")), "/xdg/data/runes");
    EXPECT_EQ(ResolveDataDir(), "/xdg/data/runes");
    // A relative XDG_DATA_HOME is passed over as if unset, and the folder under HOME is used.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(ResolveDataDir(), "/home/mira/.local/share/runes");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ResolveDataDir(), "/home/mira/.local/share/runes");
    // The slash that ends the folder and the one that starts the name become a single one.
    EXPECT_EQ(DataFilePath("/a/", "/gamesave.save"), "/a/gamesave.save");

    // The environment belongs to the whole process, so later tests would see the changes. The
    // checks above are EXPECT, not ASSERT, so a failure still reaches this point.
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
