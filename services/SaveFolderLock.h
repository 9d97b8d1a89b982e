// One game per save folder at a time: an exclusive lock on a small file in the folder, held while the object
// lives and let go by the system whenever the process ends, however it ends. A second game is refused and told who
// holds it.
#pragma once

#include <string>

namespace svc {

class SaveFolderLock {
public:
    static constexpr const char* kFileName = "runes.lock";

    enum class State {
        Held,        // this process holds the folder
        InUse,       // another process holds it: holder() says which
        Unavailable  // no lock can be made here (the reason in problem()); the stores judge the folder themselves
    };

    // Takes the lock of `dataDir`, creating the folder when missing. `who` names this game for a second one to
    // read ("runes play"); the process id is added to it.
    SaveFolderLock(const std::string& dataDir, const std::string& who);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // The game holding the folder, as it described itself ("runes sim, process 4242"); set when InUse.
    const std::string& holder() const { return holder_; }
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

private:
    void Take(const std::string& who);
    std::string ReadHolder() const;

    std::string path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string holder_;
    std::string problem_;
};

}  // namespace svc
