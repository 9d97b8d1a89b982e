/*
 * Spoils a real SQLite save in many ways and checks what a fresh CloudSaveService makes of it. The
 * fixture supplies a temporary folder, a hand-set clock and a world, and MakeSave leaves a closed,
 * known store there. A test then harms the file, or what lies beside it, through direct SQLite
 * calls, file operations or a forked child. Starting the service again shows which values survive,
 * what the notice says and which files were moved or copied. Files are compared byte for byte only
 * against bytes read before that start. Where saving goes on, a later start confirms that the new
 * values were stored.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "services/SqliteStore.h"
#include "tests/services/TestSupport.h"

using namespace svc;
using testsupport::LogCapture;
using testsupport::ManualClock;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// Reads the file in binary, so two results can be compared with == to prove that not one byte
// changed. It sees only the main file, not a log or journal beside it.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs SQL over a connection of its own, outside the service. A failed ASSERT here returns from
// this helper only, so the calling test carries on with the failure recorded.
void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message belongs to SQLite, so it is copied before sqlite3_free. The result is checked
    // last, after the close, so that failing SQL does not leave the connection open.
    std::string why = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// Returns the first column of the first row, or -1 when there is no row or the SQL does not
// prepare. A stored -1 looks the same as a failure.
int64_t QueryInt(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Where the counters table starts in the file, so a test can spoil exactly that page.
int64_t CountersPageOffset(const std::string& path) {
    // SQLite numbers pages from 1, so page N begins at (N - 1) * page size: root page 3 with
    // 4096-byte pages starts at byte 8192. The counters table must still exist, or the offset
    // comes out negative.
    int64_t root = QueryInt(path, "SELECT rootpage FROM sqlite_master WHERE name = 'counters';");
    int64_t pageSize = QueryInt(path, "PRAGMA page_size;");
    return (root - 1) * pageSize;
}

std::vector<std::string> DamagedCopies(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches only at the start of the name, which makes it a prefix
        // test. Names containing "-wal" are skipped, so a log kept beside a copy does not count as
        // a second copy.
        if (name.rfind(std::string(CloudSaveService::kStoreFileName) + ".damaged-", 0) == 0 &&
            name.find("-wal") == std::string::npos)
            out.push_back(entry.path().string());
    }
    return out;
}

// Gives the tests one data folder, clock and world, which outlive each service they start. No test
// moves the clock, so the time in the names of files set aside can be written out in the
// expectations.
class CloudSaveDamageTest : public ::testing::Test {
protected:
    CloudSaveConfig Config() const {
        CloudSaveConfig c;
        c.dataDir = dir.Sub("data");
        // The lambda reads the clock through the fixture, so a service must not outlive the
        // fixture that configured it.
        c.clockMs = [this] { return clock.nowMs; };
        return c;
    }
    std::string StorePath() const { return DataFilePath(Config().dataDir, CloudSaveService::kStoreFileName); }
    // Opens whatever is at StorePath and declares the variables before handing the service over.
    // It asserts nothing about the outcome, so a test has to look at HasStore and notice itself.
    std::unique_ptr<CloudSaveService> Start() {
        auto s = std::make_unique<CloudSaveService>(world, Config());
        testsupport::DeclareNameCountCrystals(*s);
        return s;
    }
    // A played save: a name and a count, and crystals earned on this device (250) and on a tablet (+40).
    void MakeSave() {
        // The service must be gone before SQL is run on the file from outside. Save is followed by
        // a world step before the reset, and the tests keep to the same order.
        auto s = Start();
        s->SetText("Name", "Mira");
        s->SetInt("Count", 7);
        s->SetCurrency("Crystals", 250);
        s->Save();
        world.Step(1.0f / 60);
        s.reset();  // the last connection folds the log into the file
        // With the starting 200 and the 50 earned here, this second device's 40 brings the total
        // to 290.
        Exec(StorePath(), "INSERT INTO counters VALUES('Crystals', 'tablet', 40, 0);");
    }
    TempDir dir;
    ManualClock clock;
    eng::World world;
};

// One way to harm a good save, with the values expected from the start that follows. The spoil
// function gets the path of a closed store and may change it as it likes.
struct Damage {
    const char* what;
    std::function<void(const std::string& store)> spoil;
    const char* name;  // what "Name" reads afterwards
    int32_t count;     // ... "Count"
    int32_t crystals;  // ... "Crystals"
    const char* lost;  // part of the notice that says what was lost
};

// The expected crystals show which counter rows survived: 290 with both, 250 without the tablet's,
// and 200, the starting value, with neither. "Apprentice", 2 and 200 together mean that nothing
// was read and the declared defaults apply.
std::vector<Damage> Damages() {
    auto overwrite = [](const std::string& store, int64_t offset, const std::string& bytes) {
        // Opening for both in and out keeps the existing contents; out alone would truncate the
        // file and turn a spoiled page into a lost file.
        std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(offset);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    return {
        {"a page of garbage over the counters table",
         [=](const std::string& store) { overwrite(store, CountersPageOffset(store), std::string(4096, '\x5a')); },
         "Mira", 7, 200, "lost some currency counters"},
        {"the file cut short at the counters table",
         [](const std::string& store) { fs::resize_file(store, static_cast<uintmax_t>(CountersPageOffset(store))); },
         "Mira", 7, 200, "lost some currency counters"},
        {"the counters table dropped", [](const std::string& store) { Exec(store, "DROP TABLE counters;"); }, "Mira", 7,
         200, "lost every currency counter"},
        {"a counter stored as text",
         [](const std::string& store) { Exec(store, "UPDATE counters SET added = 'lots' WHERE device = 'tablet';"); },
         "Mira", 7, 250, "lost the counter \"Crystals\""},
        {"two counters at the top of the 64-bit range",
         [](const std::string& store) { Exec(store, "UPDATE counters SET added = 9223372036854775807, removed = 0;"); },
         "Mira", 7, 200, "lost the counter \"Crystals\""},
        {"a zero-byte file", [](const std::string& store) { fs::resize_file(store, 0); }, "Apprentice", 2, 200,
         "nothing in it could be kept"},
        {"a file that is not a database",
         [](const std::string& store) {
             // The truncation matters: without the old contents, none of the save's pages remain
             // behind the 5000 filler bytes.
             std::ofstream(store, std::ios::binary | std::ios::trunc) << std::string(5000, 'z');
         },
         "Apprentice", 2, 200, "nothing in it could be kept"},
        // SQLite reads a file shorter than its header as an empty database and would write a new one over it.
        {"a one-byte file", [](const std::string& store) { fs::resize_file(store, 1); }, "Apprentice", 2, 200,
         "fewer than any save"},
        // Whatever the file brings along never runs: the fresh store holds the rows and nothing else.
        {"a trigger that zeroes the crystals at the next change",
         [](const std::string& store) {
             // The later change from 290 to 295 would set this trigger off if it had been carried
             // over, and the second start would then not read 295.
             Exec(store, "CREATE TRIGGER zero AFTER UPDATE ON counters BEGIN UPDATE counters SET added = 0; END;");
         },
         "Mira", 7, 290, "a trigger \"zero\""},
        {"a view beside the tables", [](const std::string& store) { Exec(store, "CREATE VIEW v AS SELECT 1;"); },
         "Mira", 7, 290, "a view \"v\""},
        {"a name stored as bytes",
         [](const std::string& store) {
             // The cast keeps the same bytes and changes only the storage type, so the name can
             // still be read as "Mira" while the notice reports it.
             Exec(store, "UPDATE variables SET value = CAST(value AS BLOB) WHERE key = 'Name';");
         },
         "Mira", 7, 290, "part of \"Name\""},
        {"a name with a byte that is not UTF-8",
         [](const std::string& store) {
             // The bytes are M, i, 0xFF and a. 0xFF never occurs in UTF-8, so that one byte is
             // replaced and the name reads "Mi?a".
             Exec(store, "UPDATE variables SET value = CAST(x'4D69FF61' AS TEXT) WHERE key = 'Name';");
         },
         "Mi?a", 7, 290, "part of \"Name\""},
    };
}

// Runs the same course for each kind of damage: start on the spoiled file, check values, notice
// and copy, write new values, then start again and find them in a sound store.
TEST_F(CloudSaveDamageTest, ADamagedStoreIsCopiedAsideUntouchedAndWhatStillReadsGoesOnInAFreshStore) {
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.what);
        // With the clock standing still, a copy left by the previous case would have the same name
        // and would upset the count of exactly one.
        fs::remove_all(Config().dataDir);
        MakeSave();
        d.spoil(StorePath());
        // Must be read before Start, because afterwards the fresh store is at this path and the
        // damaged bytes are in the copy.
        const std::string damaged = Bytes(StorePath());
        {
            LogCapture log;
            auto s = Start();
            EXPECT_EQ(s->GetText("Name"), d.name);
            EXPECT_EQ(s->GetInt("Count"), d.count);
            EXPECT_EQ(s->GetCurrency("Crystals"), d.crystals);

            // One line, in the log and for the player, that says what was kept and lost and where the file went.
            const std::string& notice = s->notice();
            EXPECT_NE(notice.find(d.lost), std::string::npos) << notice;
            EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
            EXPECT_EQ(log.CountContaining(notice), 1u);
            std::vector<std::string> copies = DamagedCopies(Config().dataDir);
            // Stops the test here if the count is wrong, since the next lines index copies[0].
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(fs::path(copies[0]).filename(), "cloudsave.db.damaged-20231114-221320") << "named by the clock";
            EXPECT_NE(notice.find("cloudsave.db.damaged-20231114-221320"), std::string::npos) << notice;
            // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of the failure
            // message.
            EXPECT_TRUE(Bytes(copies[0]) == damaged) << "the damaged file is kept byte for byte";

            ASSERT_TRUE(s->HasStore());
            s->SetInt("Count", 9);
            // Adds 5 to whatever was recovered, for example 200 to 205, so the second start proves
            // that the fresh store also counts on from the recovered total.
            s->SetCurrency("Crystals", d.crystals + 5);
            s->Save();
            world.Step(1.0f / 60);
        }
        // The service was destroyed at the end of the block above, so this looks at a closed
        // store.
        EXPECT_EQ(SqliteStore::Read(StorePath()).state, StoreReading::State::Sound);
        LogCapture log;
        auto again = Start();
        EXPECT_EQ(again->notice(), "") << "the fresh store reads in full";
        EXPECT_EQ(again->GetText("Name"), d.name);
        EXPECT_EQ(again->GetInt("Count"), 9);
        EXPECT_EQ(again->GetCurrency("Crystals"), d.crystals + 5);
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        again.reset();
        // Still one copy: starting on the fresh store must not set anything aside again.
        EXPECT_EQ(DamagedCopies(Config().dataDir).size(), 1u);
    }
}

// Uses damage that leaves name and count readable, so the service has something to play with
// although it has nowhere to save.
TEST_F(CloudSaveDamageTest, WhenNoFreshStoreCanBeMadeTheDamagedFileIsNeverWritten) {
    MakeSave();
    Exec(StorePath(), "DROP TABLE counters;");
    const std::string damaged = Bytes(StorePath());
    // A folder where the fresh store would be made, with something in it, so it cannot be cleared away.
    fs::create_directories(StorePath() + ".salvage");
    std::ofstream(StorePath() + ".salvage/keep") << "x";

    LogCapture log;
    auto s = Start();
    EXPECT_FALSE(s->HasStore());
    EXPECT_NE(s->notice().find("nothing is saved this session"), std::string::npos) << s->notice();
    EXPECT_EQ(s->GetText("Name"), "Mira") << "what read still plays";
    // A change and a save are attempted on purpose; without them the unchanged bytes at the end
    // would prove little.
    s->SetInt("Count", 9);
    s->Save();
    world.Step(1.0f / 60);
    s.reset();
    EXPECT_TRUE(Bytes(StorePath()) == damaged);
}

// A stamp no clock can show must not freeze its variable: the next write still lands, and nothing wraps.
TEST_F(CloudSaveDamageTest, AStoredStampAtTheTopOfTheRangeLosesToTheNextWrite) {
    MakeSave();
    // This is the largest signed 64-bit value, so a next stamp made by adding 1 would overflow.
    Exec(StorePath(), "UPDATE variables SET stamp_ms = 9223372036854775807 WHERE key = 'Name';");
    {
        LogCapture log;
        auto s = Start();
        EXPECT_EQ(s->GetText("Name"), "Mira") << "the value itself is kept";
        // The odd stamp is worth one line in the log but no notice to the player, because no value
        // was lost.
        EXPECT_EQ(log.CountContaining("\"Name\""), 1u);
        EXPECT_EQ(s->notice(), "");
        s->SetText("Name", "Ayla");
        s->SetInt("Count", 8);
        s->Save();
        world.Step(1.0f / 60);
    }
    auto again = Start();
    EXPECT_EQ(again->GetText("Name"), "Ayla");
    EXPECT_EQ(again->GetInt("Count"), 8);
    // Taking the maximum over the whole table shows that the huge stamp was replaced and that the
    // new stamps stayed within the real range.
    EXPECT_LE(QueryInt(StorePath(), "SELECT max(stamp_ms) FROM variables;"), SqliteStore::kLatestRealStampMs);
}

// A writer stopped inside a transaction of the older journal kind leaves a journal to undo, not damage: the
// start undoes it and goes on quietly with the state from before that transaction.
TEST_F(CloudSaveDamageTest, AnUnfinishedTransactionInAJournalIsUndoneNotTakenForDamage) {
    MakeSave();
    // The change away from the write-ahead log is recorded in the file, so the child's connection
    // uses a rollback journal as well.
    Exec(StorePath(), "PRAGMA journal_mode=DELETE;");
    // No SQLite connection is open at this point. That matters because a connection must not be
    // carried across a fork.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(StorePath().c_str(), &db);
        // A cache of one page makes SQLite write changed pages into the database before the
        // commit, so the file really is half changed and needs the journal to be undone.
        sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE variables SET value = 'Half' WHERE key = 'Name';", nullptr,
                     nullptr, nullptr);
        // 300 rows of 400 characters are about 120,000 bytes, far more than the cache holds, so
        // pages must spill to disk.
        for (int i = 0; i < 300; ++i)
            sqlite3_exec(
                db,
                ("INSERT INTO meta VALUES('filler" + std::to_string(i) + "', '" + std::string(400, 'f') + "');")
                    .c_str(),
                nullptr, nullptr, nullptr);
        // _exit runs no destructors or exit handlers. Closing the connection would roll the
        // transaction back and remove the journal.
        _exit(0);  // stopped with the transaction open and its journal on disk
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(fs::exists(StorePath() + "-journal")) << "the child left no journal to undo";

    LogCapture log;
    auto s = Start();
    EXPECT_EQ(s->notice(), "");
    EXPECT_TRUE(s->HasStore());
    EXPECT_EQ(s->GetText("Name"), "Mira");
    EXPECT_EQ(s->GetCurrency("Crystals"), 290);
    EXPECT_TRUE(DamagedCopies(Config().dataDir).empty());
}

// Opening a pipe to read it waits for a writer that never comes; a folder cannot be copied. Neither is a save,
// so each is moved aside as it is, at once, and a new save begins.
TEST_F(CloudSaveDamageTest, SomethingThatIsNotAFileIsMovedAsideAtOnceAndANewSaveBegins) {
    // Pairs a way to put something other than a regular file at the store's path with a check that
    // the thing moved aside is still of that kind.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool (*isIt)(fs::file_status);
    };
    const Case cases[] = {
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         [](fs::file_status s) { return fs::is_fifo(s); }},
        {"a folder",
         [](const std::string& p) {
             fs::create_directories(p);
             std::ofstream(p + "/inside") << "x";
         },
         [](fs::file_status s) { return fs::is_directory(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Config().dataDir);
        // No service has run since the folder was removed, so it has to be made before anything
        // can be placed in it.
        fs::create_directories(Config().dataDir);
        c.make(StorePath());
        // A steady clock is used because the fixture's clock stands still and could not show a
        // start that hangs.
        const auto started = std::chrono::steady_clock::now();
        {
            LogCapture log;
            auto s = Start();
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
            ASSERT_TRUE(s->HasStore()) << s->notice();
            EXPECT_NE(s->notice().find("moved aside as cloudsave.db.damaged-20231114-221320"), std::string::npos)
                << s->notice();
            // symlink_status looks at the entry without opening it, so checking the pipe does not
            // block.
            EXPECT_TRUE(c.isIt(fs::symlink_status(StorePath() + ".damaged-20231114-221320"))) << "kept as it was";
            s->SetInt("Count", 9);
            s->Save();
            world.Step(1.0f / 60);
        }
        auto again = Start();
        EXPECT_EQ(again->notice(), "");
        EXPECT_EQ(again->GetInt("Count"), 9);
    }
}

// What lies beside the store where SQLite looks for its journal or log, but is not this store's: SQLite would lay
// another database's pages over the save, and would wait for ever on a pipe. It is moved aside, and the save goes
// on as it was.
TEST_F(CloudSaveDamageTest, AJournalOrLogThatIsNotTheSavesOwnIsMovedAsideAndTheSaveGoesOnAsItWas) {
    // A writer of another database stopped inside a large transaction, leaving its journal or log behind.
    auto strayOf = [this](const char* mode, const char* suffix) {
        // Each mode gets its own database outside the data folder, so clearing that folder between
        // cases does not touch it.
        const std::string other = dir.Sub(std::string("other-") + mode + ".db");
        pid_t pid = fork();
        if (pid == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(other.c_str(), &db);
            sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + mode + ";").c_str(), nullptr, nullptr, nullptr);
            sqlite3_exec(db, "CREATE TABLE t(a); PRAGMA cache_size=1;", nullptr, nullptr, nullptr);
            // These rows are committed one by one. They give the later transaction some 36,000
            // bytes of existing pages to overwrite, whose old contents a rollback journal must
            // keep.
            for (int i = 0; i < 40; ++i)
                sqlite3_exec(db, ("INSERT INTO t VALUES('" + std::string(900, 'y') + "');").c_str(), nullptr, nullptr,
                             nullptr);
            sqlite3_exec(db, "BEGIN; UPDATE t SET a = 'zz';", nullptr, nullptr, nullptr);
            for (int i = 0; i < 40; ++i)
                sqlite3_exec(db, ("INSERT INTO t VALUES('" + std::string(900, 'q') + "');").c_str(), nullptr, nullptr,
                             nullptr);
            // Leaving without a close is what keeps the file: a clean close would remove the
            // journal, or fold the log in and delete it.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return Bytes(other + suffix);
    };
    struct Case {
        const char* what;
        const char* suffix;
        std::function<void(const std::string& at)> place;
    };
    const std::string journal = strayOf("DELETE", "-journal");
    const std::string log = strayOf("WAL", "-wal");
    // More than 4096 bytes must have been left behind; otherwise the cases below would place an
    // almost empty file and test nothing.
    ASSERT_GT(journal.size(), 4096u) << "the other writer left no journal";
    ASSERT_GT(log.size(), 4096u) << "the other writer left no log";
    const Case cases[] = {
        {"another database's journal", "-journal",
         [&](const std::string& at) { std::ofstream(at, std::ios::binary) << journal; }},
        {"another database's log", "-wal", [&](const std::string& at) { std::ofstream(at, std::ios::binary) << log; }},
        {"a named pipe where the log would be", "-wal",
         [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Config().dataDir);
        MakeSave();
        // MakeSave has closed its connections, so the stray file takes a name that no journal or
        // log of the save is using.
        c.place(StorePath() + c.suffix);
        const std::string aside = StorePath() + c.suffix + ".stray-20231114-221320";
        {
            LogCapture log;
            auto s = Start();
            EXPECT_EQ(s->GetText("Name"), "Mira");
            EXPECT_EQ(s->GetInt("Count"), 7);
            // The tablet's 40 is included, so 290 shows that the counters were neither overlaid
            // nor reset.
            EXPECT_EQ(s->GetCurrency("Crystals"), 290);
            ASSERT_TRUE(s->HasStore()) << s->notice();
            EXPECT_NE(s->notice().find("moved aside as " + fs::path(aside).filename().string()), std::string::npos)
                << s->notice();
            EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
            EXPECT_TRUE(DamagedCopies(Config().dataDir).empty()) << "the save itself is not damaged";
            s->SetInt("Count", 8);
            s->Save();
            world.Step(1.0f / 60);
        }
        auto again = Start();
        EXPECT_EQ(again->notice(), "");
        EXPECT_EQ(again->GetInt("Count"), 8);
        EXPECT_EQ(again->GetCurrency("Crystals"), 290);
    }
}

// Another program holding the store locked says nothing about what is in it: after a short wait the game plays
// without saving, and the file is neither replaced nor moved.
TEST_F(CloudSaveDamageTest, AStoreLockedByAnotherProgramIsInUseAndLeftAsItIs) {
    MakeSave();
    // The child writes one byte here once its lock statements have run. Without this signal the
    // parent could start the service before the store is locked.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(StorePath().c_str(), &db);
        // In write-ahead log mode BEGIN EXCLUSIVE alone still lets others read. The exclusive
        // locking mode, set before the first access, keeps them out as well.
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM variables;", nullptr,
                     nullptr, nullptr);
        char one = 1;
        if (write(ready[1], &one, 1) != 1) _exit(1);
        // Holds the lock until the parent kills the child, so the store stays locked for the whole
        // life of the service under test.
        pause();
        _exit(0);
    }
    char one = 0;
    ASSERT_EQ(read(ready[0], &one, 1), 1);
    // Read only after the child has reported, so anything its own opening did to the file is
    // already included.
    const std::string before = Bytes(StorePath());
    {
        LogCapture log;
        const auto started = std::chrono::steady_clock::now();
        auto s = Start();
        // Allows the store's lock wait in whole seconds plus three: a wait of 1500 ms would give 1
        // + 3 = 4 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  std::chrono::seconds(SqliteStore::kLockWaitMs / 1000 + 3));
        EXPECT_FALSE(s->HasStore());
        EXPECT_NE(s->notice().find("in use by another program"), std::string::npos) << s->notice();
        EXPECT_TRUE(DamagedCopies(Config().dataDir).empty());
        s->SetInt("Count", 1);
        s->Save();
        world.Step(1.0f / 60);
    }
    kill(pid, SIGKILL);
    // Waiting for the child to end matters because its locks go with the process; only then can
    // the next start open the store.
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(Bytes(StorePath()) == before) << "the file is left as it was";
    auto again = Start();
    EXPECT_EQ(again->notice(), "");
    EXPECT_EQ(again->GetText("Name"), "Mira");
    EXPECT_EQ(again->GetInt("Count"), 7);
    EXPECT_EQ(again->GetCurrency("Crystals"), 290);
}

// Covers the read-only setting, where the damage is reported through storeProblem and the service
// has no store, even though the lost counters would otherwise lead to a copy and a fresh store.
TEST_F(CloudSaveDamageTest, LookingReadOnlyAtADamagedStoreChangesNothing) {
    MakeSave();
    Exec(StorePath(), "DROP TABLE counters;");
    const std::string damaged = Bytes(StorePath());
    CloudSaveConfig c = Config();
    c.readOnly = true;
    {
        CloudSaveService s(world, c);
        EXPECT_NE(s.storeProblem().find("currency counters"), std::string::npos) << s.storeProblem();
        EXPECT_FALSE(s.HasStore());
    }
    // Compared after the service is destroyed, so a write made while closing would be noticed too.
    EXPECT_TRUE(Bytes(StorePath()) == damaged);
    EXPECT_TRUE(DamagedCopies(Config().dataDir).empty());
}

}  // namespace
