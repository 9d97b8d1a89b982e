#include "game/progress/StartupLoader.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/progress/CloudVariables.h"
#include "services/CloudSaveService.h"

void StartupLoader::Start() {
    svc::CloudSaveService* service = CloudVariables::Service();
    if (!service) {
        // Without the service nothing ever completes, so the game stays here, as it would on a silent service.
        eng::LogError("start-up: no cloud save service; staying in the start scene");
        return;
    }
    // A damaged or unusable save is told to the player at once, before the tower appears.
    ShowNotice(service->notice());
    service->AddInitializeCompleteHandler(svc::CloudSaveService::Handler::Bind<&StartupLoader::AfterInitialize>(this));
    service->AddSignInFailedHandler(svc::CloudSaveService::Handler::Bind<&StartupLoader::AskSignIn>(this));
    service->Initialize(cloudSaveEnabled, autoSignIn, autoCloudLoad);
}

void StartupLoader::Update() {
    svc::CloudSaveService* service = svc::CloudSaveService::Current();
    if (service && service->notice() != shownNotice_) ShowNotice(service->notice());
}

void StartupLoader::ShowNotice(const std::string& line) {
    shownNotice_ = line;
    if (eng::GameObject* old = banner_.get()) world().Destroy(old);
    banner_ = ShowSaveNotice && !line.empty() ? ShowSaveNotice(line) : nullptr;
}

void StartupLoader::AfterInitialize() {
    if (phase_ != Phase::Initialising) return;
    phase_ = Phase::Loading;
    loadTask_ = UThread::StartThread(WhileOwnerLives(this, &StartupLoader::WaitAndLoad), "Load Cloud");
}

void StartupLoader::AskSignIn() {}

void StartupLoader::WaitAndLoad(UThread& thread) {
    if (!startedLoad) {
        startedLoad = true;
        world().LoadScene(LevelToLoad);
    }
    if (timer > waitTime) {
        phase_ = Phase::Done;
        thread.End();
        // A copy: a member may add or remove entries while the list runs.
        std::vector<RunAfterDelegate> members = RunAfter;
        for (const RunAfterDelegate& load : members) load({});
        return;
    }
    timer += world().time.deltaTime;
}
