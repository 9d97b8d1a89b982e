#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "tests/services/FullDiskVfs.h"
#include "tests/services/TestSupport.h"

using namespace svc;
using testsupport::FullDiskVfs;
using testsupport::LogCapture;
using testsupport::ManualClock;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

class CloudSaveFullDiskTest : public ::testing::Test {
protected:
    CloudSaveConfig Config() const {
        CloudSaveConfig c;
        c.dataDir = dir.Sub("data");
        c.clockMs = [this] { return clock.nowMs; };
        return c;
    }
    std::unique_ptr<CloudSaveService> Start() {
        auto s = std::make_unique<CloudSaveService>(world, Config());
        testsupport::DeclareNameCountCrystals(*s);
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(1.0f / 60);
            clock.nowMs += 17;
        }
    }
    // A played save, closed as the game leaves it at exit.
    void MakeSave() {
        auto s = Start();
        s->SetText("Name", "Mira");
        s->SetInt("Count", 7);
        s->SetCurrency("Crystals", 290);
        s->Save();
        Frames(1);
    }
    TempDir dir;
    ManualClock clock;
    eng::World world;
};

// With no room left, not even for the log's index, the save is still read (from a copy elsewhere) and played. The
// player is told it is intact but cannot be written, and what is played meanwhile is written once there is room.
TEST_F(CloudSaveFullDiskTest, AFullDiskAtStartPlaysTheSaveAsItIsAndWritesItOnceThereIsRoom) {
    MakeSave();
    const std::string store = DataFilePath(Config().dataDir, CloudSaveService::kStoreFileName);
    for (const char* suffix : SqliteStore::kCompanionSuffixes) fs::remove(store + suffix);
    FullDiskVfs disk(dir.Sub("data"));
    disk.SetFree(0);
    {
        LogCapture log;
        auto s = Start();
        EXPECT_EQ(s->GetText("Name"), "Mira");
        EXPECT_EQ(s->GetCurrency("Crystals"), 290);
        EXPECT_NE(s->notice().find("is intact, but the disk is full"), std::string::npos) << s->notice();
        EXPECT_EQ(s->notice().find("could not be read"), std::string::npos) << s->notice();
        for (const auto& entry : fs::directory_iterator(Config().dataDir))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << "nothing is damaged";
        s->SetInt("Count", 9);
        s->SetCurrency("Crystals", 300);
        s->Save();
        Frames(300);
        EXPECT_TRUE(s->SavePending());

        disk.SetFree(1 << 20);
        Frames(61);
        EXPECT_FALSE(s->SavePending()) << "the save lands at the next try once there is room";
        EXPECT_NE(s->notice().find("Saving works again"), std::string::npos) << s->notice();
    }
    disk.SetUnlimited();
    auto again = Start();
    EXPECT_EQ(again->notice(), "");
    EXPECT_EQ(again->GetText("Name"), "Mira");
    EXPECT_EQ(again->GetInt("Count"), 9);
    EXPECT_EQ(again->GetCurrency("Crystals"), 300);
}

// The disk fills while the game runs: each save that does not fit is kept and tried again (a second apart, with one
// line for the player), and the first one that fits writes everything played meanwhile.
TEST_F(CloudSaveFullDiskTest, ADiskThatFillsDuringPlayLosesNothingOnceThereIsRoomAgain) {
    FullDiskVfs disk(dir.Sub("data"));
    auto s = Start();
    s->SetText("Name", "Mira");
    s->Save();
    Frames(1);
    ASSERT_TRUE(s->HasStore());

    disk.SetFree(0);
    LogCapture log;
    for (int i = 0; i < 20; ++i) {
        s->SetText("Name", "Mira " + std::string(static_cast<size_t>(i) * 500, 'x'));
        s->SetCurrency("Crystals", 200 + 10 * i);
        s->Save();
        Frames(30);
    }
    EXPECT_TRUE(s->SavePending());
    EXPECT_NE(s->notice().find("is intact, but the disk is full"), std::string::npos) << s->notice();
    EXPECT_EQ(log.CountContaining("disk is full"), 1u) << "told once, not at every try";

    disk.SetFree(1 << 20);
    Frames(61);
    EXPECT_FALSE(s->SavePending());
    s.reset();

    auto again = Start();
    EXPECT_EQ(again->GetText("Name"), "Mira " + std::string(19 * 500, 'x'));
    EXPECT_EQ(again->GetCurrency("Crystals"), 390);
}

// Little room, many saves: the write-ahead log must never grow past what is free. It is folded into the file
// often, and when the disk is full all the same it is folded in and begun again from its start, where the next
// save reuses the room it already holds. Every save lands, the last one at exit too.
TEST_F(CloudSaveFullDiskTest, ALogThatWouldFillTheDiskIsFoldedInAndNoSaveIsLost) {
    struct Case {
        const char* what;
        int64_t free;
    };
    const Case cases[] = {
        {"200 KB free", 200 * 1024},
        // Less than the log holds between two foldings: saves meet the full disk again and again.
        {"60 KB free", 60 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Config().dataDir);
        MakeSave();
        FullDiskVfs disk(dir.Sub("data"));
        LogCapture log;
        auto play = [&](CloudSaveService& s, int i) {
            // A record of a few pages, much like a full inventory, changed by every purchase.
            s.SetText("Name", std::to_string(i) + std::string(6000, static_cast<char>('a' + i % 26)));
            s.SetCurrency("Crystals", 290 + i);
            s.Save();
            Frames(1);
        };
        {
            // The file takes its working size while there is room; from then on the records replace each other.
            auto s = Start();
            for (int i = 1; i <= 40; ++i) play(*s, i);
        }  // the log is folded in and removed at exit
        disk.SetFree(c.free);
        {
            auto s = Start();
            for (int i = 41; i <= 400; ++i) {
                play(*s, i);
                ASSERT_FALSE(s->SavePending()) << "save " << i << ": " << s->notice();
            }
            s->SetInt("Count", 401);
            s->Save();
        }  // the last save is written at exit
        EXPECT_EQ(log.CountContaining("disk is full"), 0u);
        disk.SetUnlimited();
        auto again = Start();
        EXPECT_EQ(again->GetText("Name"), "400" + std::string(6000, static_cast<char>('a' + 400 % 26)));
        EXPECT_EQ(again->GetCurrency("Crystals"), 690);
        EXPECT_EQ(again->GetInt("Count"), 401);
    }
}

}  // namespace
