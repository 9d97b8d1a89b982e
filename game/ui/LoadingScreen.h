// The cover over the tower while the player's data loads: it fades out over FadeTime once the profile is
// initialised (at once in a scene without a profile), then hides. It fades once per tower scene: FadeStarted
// keeps a second start away.
#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runtime/Singleton.h"

class UThread;

class LoadingScreen : public Singleton<LoadingScreen> {
public:
    float FadeTime = 2;
    bool FadeStarted = false;
    std::vector<eng::Ref<eng::Image>> ScreensToFade;
    // Words on the cover fade with it.
    std::vector<eng::Ref<eng::Text>> TextsToFade;

    // The body of the task "Loading Screen".
    void LoadingDone(UThread& task);
    // Whether any part of the cover is still shown.
    bool Covering() const;

    void Start() override;
};
