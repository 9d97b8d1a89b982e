/*
 * Fades the cover's pictures and texts in a task that runs its body repeatedly, then deactivates
 * the pictures' objects. Start launches that task itself when there is no profile or it is already
 * initialised. Otherwise the profile does it through two hooks: one tells whether the fade is
 * still to come, the other is the task's body.
 */
#include "game/ui/LoadingScreen.h"

#include "engine/GameObject.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/UThread.h"

void LoadingScreen::Start() {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    eng::Ref<LoadingScreen> self(this);
    if (profile) {
        // The hook can be called after this screen is gone; the Ref then yields null and the
        // answer is false.
        profile->hooks.LoadingScreenWaiting = [self] { return self.get() && !self->FadeStarted; };
        profile->hooks.LoadingDone = WhileOwnerLives(this, &LoadingScreen::LoadingDone);
    }
    // Without a profile (a scene shown on its own) there is nothing to wait for.
    if ((!profile || profile->IsInitialized) && !FadeStarted) {
        FadeStarted = true;
        UThread::StartThread(WhileOwnerLives(this, &LoadingScreen::LoadingDone), "Loading Screen");
    }
}

bool LoadingScreen::Covering() const {
    for (const auto& ref : ScreensToFade)
        if (const eng::Image* image = ref.get(); image && image->isActiveAndEnabled()) return true;
    return false;
}

void LoadingScreen::LoadingDone(UThread& task) {
    FadeStarted = true;
    const float t = task.timeLive();
    // With FadeTime 2, t = 0.5 gives an alpha of 1 - 0.5 / 2 = 0.75. A FadeTime of 0 skips this
    // branch and hides the cover on the first run.
    if (t < FadeTime) {
        const float alpha = FadeTime > 0 ? 1 - t / FadeTime : 0;
        for (const auto& ref : ScreensToFade)
            if (eng::Image* image = ref.get()) image->color.a = alpha;
        for (const auto& ref : TextsToFade)
            if (eng::Text* text = ref.get()) text->color.a = alpha;
        return;
    }
    for (const auto& ref : ScreensToFade)
        if (eng::Image* image = ref.get()) image->gameObject().SetActive(false);
    task.End();
}
