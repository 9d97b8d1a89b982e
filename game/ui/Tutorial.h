// The tutorial runner: plays a script of steps, most of which show the next line of dialogue in the speech
// panel, one of which can ask for the player's name. The panel closes half a second after the last step; then
// RunAfter runs once and the script's after-action steers the tower camera. DialogueIndex never leaves the lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"
#include "game/ui/TutorialData.h"

class UThread;

class Tutorial : public Singleton<Tutorial> {
public:
    using AfterTutorial = std::function<void()>;

    static constexpr float kCloseDelay = 0.5f;
    // The stations the after-actions send the camera to.
    static constexpr int kCraftingStation = 2;
    static constexpr int kMapStation = 3;
    static constexpr int kSpellStation = 4;
    static constexpr int kBrewingStation = 5;

    eng::ObjRef m_TutorialHolder;
    eng::Ref<eng::Text> m_DialogueText;
    eng::Ref<eng::AudioSource> m_TextAudio;
    bool InTutorial = false;
    int32_t StageIndex = -1;
    int32_t DialogueIndex = -1;
    std::vector<AfterTutorial> RunAfter;
    // Run by the tower navigation instead of its return to the overview, until an action clears the list.
    std::vector<AfterTutorial> RunOnLeave;
    TutorialData m_TutorialData;
    // The tower navigation binds its camera move here as it starts; without it the after-actions move nothing.
    std::function<void(int cameraIndex)> TransitionToCamera;

    void ShowTutorial(const TutorialData& tutorial);
    void ShowTutorial(const TutorialDefinition& tutorial);
    void NextStage();
    void PrevStage();
    void NavigateToSpell();
    void NavigateToJourney();
    // Sends a player holding new shards to the crafting altar, where its own tutorial starts.
    void NavigateToCrafting();
    std::string GetFinalText(const std::string& rawText) const;

    // For the tower navigation: runs the actions waiting for the player to leave a station, if there are any.
    bool RunLeaveActions();
    // The text of the current step; empty outside a script.
    std::string CurrentStage() const;
    bool Closing() const { return m_ExitTask.Running(); }

    void Awake() override;
    void Start() override;

private:
    void NextDialogue();
    void PrevDialogue();
    void ShowDialogue();
    void PlayVoice();
    void OpenRename();
    void EndTutorial();
    void ExitTutorial(UThread& task);
    void InstallProfileHooks();

    TaskRef m_ExitTask;
};
