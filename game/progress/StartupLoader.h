// The start-up object: initialises the cloud save service, loads the tower scene once initialisation is
// complete, and more than waitTime seconds later runs the after-load list once. It is never reset: a manager
// that joins RunAfter after that is never called from it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Ref.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"

// The managers' load operations; the list of texts (changed keys) is empty when called from here.
using RunAfterDelegate = eng::Delegate<void(const std::vector<std::string>&)>;

class StartupLoader : public Singleton<StartupLoader> {
public:
    enum class Phase { Initialising, Loading, Done };

    std::vector<RunAfterDelegate> RunAfter;
    bool cloudSaveEnabled = true;
    bool autoSignIn = true;
    bool autoCloudLoad = true;
    bool startedLoad = false;
    std::string LevelToLoad;  // the scene data names the tower scene
    float timer = 0;
    float waitTime = 2;
    // Shows the save's one line for the player and returns what shows it, which a newer line replaces (the start
    // scene fills it with the notice banner); empty: the line goes unseen, as it does where nothing can draw it.
    std::function<eng::GameObject*(const std::string& line)> ShowSaveNotice;

    void Start() override;
    // A line about the save that the service has come to since it was last shown (a record that did not read at
    // the first load, a disk that filled up) is shown to the player as well.
    void Update() override;
    // Handler of the service's initialisation-complete event.
    void AfterInitialize();
    // Handler of the service's sign-in-failed event: the game simply goes on with what is on the device.
    void AskSignIn();
    // The per-frame body of the "Load Cloud" task.
    void WaitAndLoad(UThread& thread);

    Phase phase() const { return phase_; }

private:
    Phase phase_ = Phase::Initialising;
    TaskRef loadTask_;
    std::string shownNotice_;
    eng::ObjRef banner_;  // the line shown last, replaced by a newer one
    void ShowNotice(const std::string& line);
};
