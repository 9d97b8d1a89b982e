#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "services/CloudSaveService.h"
#include "tests/services/TestSupport.h"

using namespace svc;

namespace {

void DeclareStepVariables(CloudSaveService& s) {
    s.Declare({"Step", CloudType::Int, int32_t{0}, ConflictRule::LatestWrite});
    s.Declare({"Name", CloudType::Text, std::string("step-0"), ConflictRule::LatestWrite});
    s.Declare({"Timer", CloudType::Float, 0.0f, ConflictRule::LatestWrite});
    s.Declare({"Crystals", CloudType::Currency, int32_t{200}, ConflictRule::Counter});
}

// Every save writes the same step number into all four variables, so a mixed state is easy to see.
void WriteStep(CloudSaveService& s, int step) {
    s.SetInt("Step", step);
    s.SetText("Name", "step-" + std::to_string(step) + std::string(static_cast<size_t>(step % 7) * 300, '#'));
    s.SetFloat("Timer", static_cast<float>(step) * 0.5f);
    s.SetCurrency("Crystals", 200 + step);
}

[[noreturn]] void ChildSavesForever(const std::string& dataDir, int reportFd) {
    eng::World world;
    CloudSaveConfig c;
    c.dataDir = dataDir;
    CloudSaveService s(world, c);
    DeclareStepVariables(s);
    for (int step = s.GetInt("Step") + 1;; ++step) {
        WriteStep(s, step);
        s.Save();
        world.Step(1.0f / 60);  // the flush happens at the end of the frame
        if (write(reportFd, &step, sizeof step) != static_cast<ssize_t>(sizeof step)) _exit(3);
    }
}

TEST(CloudSaveDurabilityTest, KilledAtAnyMomentTheStoreReopensWithOneWholeSavedState) {
    testsupport::TempDir dir;
    const std::string dataDir = dir.Sub("data");
    std::mt19937 rng(20240611);
    int lastReported = 0;
    for (int round = 0; round < 60; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            ChildSavesForever(dataDir, fds[1]);
        }
        close(fds[1]);
        // Some rounds kill before the first save is confirmed, even while the store is being opened or made.
        int wanted = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int i = 0; i < wanted; ++i) {
            int step = 0;
            ASSERT_EQ(read(fds[0], &step, sizeof step), static_cast<ssize_t>(sizeof step));
            lastReported = step;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Saves confirmed after the ones read but before the kill are still in the pipe.
        for (int step = 0; read(fds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step);) lastReported = step;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself in round " << round;

        eng::World world;
        CloudSaveConfig c;
        c.dataDir = dataDir;
        CloudSaveService s(world, c);
        ASSERT_TRUE(s.HasStore()) << "round " << round;
        DeclareStepVariables(s);
        int step = s.GetInt("Step");
        // What was confirmed is there; at most the save in flight is there too.
        EXPECT_GE(step, lastReported) << "round " << round;
        EXPECT_LE(step, lastReported + 1) << "round " << round;
        const std::string name = "step-" + std::to_string(step) + std::string(static_cast<size_t>(step % 7) * 300, '#');
        EXPECT_EQ(s.GetText("Name"), name) << "round " << round;
        EXPECT_EQ(s.GetFloat("Timer"), static_cast<float>(step) * 0.5f) << "round " << round;
        EXPECT_EQ(s.GetCurrency("Crystals"), 200 + step) << "round " << round;
        lastReported = step;
    }
    EXPECT_GT(lastReported, 0);
}

}  // namespace
