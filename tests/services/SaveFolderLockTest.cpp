/*
 * Checks that a save folder has one holder at a time, that the next one learns the holder's name,
 * and that a holder's end, orderly or by a kill, frees the folder. Each test takes locks on a
 * scratch folder and reads their state; one uses a forked child as the holder, because its process
 * has to be killed outright.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/SaveFolderLock.h"
#include "tests/services/TestSupport.h"

namespace {

using State = svc::SaveFolderLock::State;

// A file that can't be opened reads as empty text, so a missing lock file would pass the check for
// an empty one too.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SaveFolderLock, OneHolderAtATimeNamedToTheNextAndFreedWhenItGoes) {
    testsupport::TempDir tmp;
    const std::string dir = tmp.Sub("not/yet/made");
    auto first = std::make_unique<svc::SaveFolderLock>(dir, "runes play");
    ASSERT_EQ(State::Held, first->state()) << first->problem();
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << "the folder is made for the lock";

    // Another lock of the same folder is another holder, even in this process.
    svc::SaveFolderLock second(dir, "runes sim");
    EXPECT_EQ(State::InUse, second.state());
    EXPECT_EQ("runes play, process " + std::to_string(getpid()), second.holder());

    // The lock is held through a pointer so that it can end here; second, still in scope, was
    // refused and must not block third.
    first.reset();
    EXPECT_EQ("", Slurp(tmp.Sub("not/yet/made/") + svc::SaveFolderLock::kFileName))
        << "a game that ends leaves no name behind";
    svc::SaveFolderLock third(dir, "runes sim");
    EXPECT_EQ(State::Held, third.state());
}

// A game killed outright cannot let go itself: the system does.
TEST(SaveFolderLock, AHolderKilledOutrightFreesTheFolder) {
    testsupport::TempDir tmp;
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    // The child leaves only by _exit or the kill, so it never runs TempDir's destructor, which
    // would delete the folder under the parent.
    if (child == 0) {
        svc::SaveFolderLock held(tmp.path(), "runes play");
        const char state = held.held() ? 'h' : 'x';
        if (write(ready[1], &state, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of waiting for ever.
    close(ready[1]);
    char state = 0;
    ASSERT_EQ(1, read(ready[0], &state, 1));
    close(ready[0]);
    ASSERT_EQ('h', state);
    {
        svc::SaveFolderLock meanwhile(tmp.path(), "runes sim");
        EXPECT_EQ(State::InUse, meanwhile.state());
        EXPECT_EQ("runes play, process " + std::to_string(child), meanwhile.holder());
    }
    ASSERT_EQ(0, kill(child, SIGKILL));
    // kill only sends the signal; waiting makes sure the process is gone before the folder is
    // tried again.
    ASSERT_EQ(child, waitpid(child, nullptr, 0));
    svc::SaveFolderLock after(tmp.path(), "runes sim");
    EXPECT_EQ(State::Held, after.state()) << after.problem();
}

// Whatever sits under the lock's name, the lock neither follows it, nor waits on it, nor writes into it.
TEST(SaveFolderLock, WhatIsNotAPlainFileUnderItsNameIsLeftAlone) {
    testsupport::TempDir tmp;
    const std::string outside = tmp.Sub("precious.txt");
    std::ofstream(outside) << "keep me";
    struct Case {
        const char* name;
        void (*make)(const std::string& lockPath, const std::string& outside);
    } cases[] = {
        {"a link", [](const std::string& p, const std::string& o) { std::filesystem::create_symlink(o, p); }},
        {"a pipe", [](const std::string& p, const std::string&) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); }},
        {"a folder", [](const std::string& p, const std::string&) { std::filesystem::create_directory(p); }},
    };
    // Following the link would reach precious.txt, and opening a pipe for writing with nobody
    // reading it could wait for ever.
    for (const Case& c : cases) {
        const std::string dir = tmp.Sub(c.name);
        std::filesystem::create_directory(dir);
        c.make(dir + "/" + svc::SaveFolderLock::kFileName, outside);
        svc::SaveFolderLock lock(dir, "runes play");
        EXPECT_EQ(State::Unavailable, lock.state()) << c.name;
        EXPECT_FALSE(lock.problem().empty()) << c.name;
    }
    EXPECT_EQ("keep me", Slurp(outside));
}

// The holder's name comes from a file anyone with the folder can write: the next game's one line gets the
// first line of it, in printable characters and of a bounded length.
TEST(SaveFolderLock, AHoldersNameIsOneShortPrintableLine) {
    testsupport::TempDir tmp;
    svc::SaveFolderLock held(tmp.path(), "runes play");
    ASSERT_TRUE(held.held());
    // Written over the real name while the lock is held. Without the escape character the first
    // line has 5007 characters, so the name must be cut to pass the limit of 200.
    std::ofstream(held.path(), std::ios::trunc) << "evil\x1b[2J" << std::string(5000, 'x') << "\nsecond line";
    svc::SaveFolderLock next(tmp.path(), "runes sim");
    ASSERT_EQ(State::InUse, next.state());
    EXPECT_EQ(0u, next.holder().find("evil[2J"));
    EXPECT_EQ(std::string::npos, next.holder().find_first_of("\x1b\n"));
    EXPECT_LE(next.holder().size(), 200u);
}

}  // namespace
