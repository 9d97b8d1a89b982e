#include "game/ui/Tutorial.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/runtime/UThread.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/PanelGhost.h"

namespace {

constexpr const char* kDialogueStep = "DIALOGUE";
constexpr const char* kRenameStep = "RENAME";
constexpr const char* kNewLineWord = "NEWLINE";

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty: an empty word is found at every position and the loop
// would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The list must not change while it is walked, so both callers pass a local one. Empty functions
// are skipped because calling one throws.
void RunAll(const std::vector<Tutorial::AfterTutorial>& actions) {
    for (const auto& action : actions)
        if (action) action();
}

}  // namespace

// Awake serves a scene whose later objects show a script as they start (the run's first room); Start serves a
// world whose profile came after this runner.
void Tutorial::Awake() { InstallProfileHooks(); }
void Tutorial::Start() { InstallProfileHooks(); }

void Tutorial::InstallProfileHooks() {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile) return;
    eng::Ref<Tutorial> self(this);
    profile->hooks.ShowTutorial = [self](const TutorialDefinition& script, std::function<void()> afterTutorial) {
        Tutorial* t = self.get();
        // The runner of a scene left behind: nobody can read the script, so nothing may wait on it.
        if (!t) {
            if (afterTutorial) afterTutorial();
            return;
        }
        t->ShowTutorial(script);
        if (afterTutorial) t->RunAfter.push_back(std::move(afterTutorial));
    };
    profile->hooks.InsideTutorial = [self] { return self.get() && self->InTutorial; };
    profile->hooks.NextTutorialStage = IfOwnerLives(this, &Tutorial::NextStage);
    profile->hooks.NavigateToSpell = IfOwnerLives(this, &Tutorial::NavigateToCrafting);
}

void Tutorial::ShowTutorial(const TutorialDefinition& tutorial) { ShowTutorial(TutorialData::From(tutorial)); }

void Tutorial::ShowTutorial(const TutorialData& tutorial) {
    // A script still closing gives way: its panel stays up for the new one, and its RunAfter waits for this end.
    m_ExitTask.End();
    m_TutorialData = tutorial;
    InTutorial = true;
    if (eng::GameObject* holder = m_TutorialHolder.get()) holder->SetActive(true);
    StageIndex = -1;
    DialogueIndex = -1;
    // A script that opens with a step other than a dialogue line would otherwise show the previous
    // script's last text.
    if (eng::Text* text = m_DialogueText.get()) text->text.clear();
    NextStage();
}

std::string Tutorial::CurrentStage() const {
    if (!InTutorial || StageIndex < 0 || static_cast<size_t>(StageIndex) >= m_TutorialData.TutorialStage.size())
        return "";
    return m_TutorialData.TutorialStage[static_cast<size_t>(StageIndex)];
}

void Tutorial::NextStage() {
    if (!InTutorial) return;  // the closing panel's controls do nothing more
    StageIndex += 1;
    if (static_cast<size_t>(StageIndex) >= m_TutorialData.TutorialStage.size()) {
        EndTutorial();
        return;
    }
    const std::string& step = m_TutorialData.TutorialStage[static_cast<size_t>(StageIndex)];
    if (step == kDialogueStep) {
        NextDialogue();
        PlayVoice();
    } else if (step == kRenameStep) {
        OpenRename();
    }
}

void Tutorial::PrevStage() {
    if (!InTutorial || StageIndex < 1) return;
    StageIndex -= 1;
    const std::string& step = m_TutorialData.TutorialStage[static_cast<size_t>(StageIndex)];
    if (step == kDialogueStep) {
        PrevDialogue();
        PlayVoice();
    } else if (step == kRenameStep) {
        PrevDialogue();
        OpenRename();
    }
}

void Tutorial::NextDialogue() {
    const int32_t lines = static_cast<int32_t>(m_TutorialData.Dialogue.size());
    // More dialogue steps than lines repeat the last line: with two lines the index goes 0, 1, 1.
    // Without lines the limit is -1, which ShowDialogue turns into an empty text.
    DialogueIndex = std::min(DialogueIndex + 1, lines - 1);
    ShowDialogue();
}

// Going back onto a name step lowers the index as going back onto a line does, while going forward over it
// does not raise it: a script that asks for the name before its first line would ask for line -1 here. The
// index stops at the first line instead.
void Tutorial::PrevDialogue() {
    const int32_t lines = static_cast<int32_t>(m_TutorialData.Dialogue.size());
    // An empty script is handled apart because std::clamp needs its lower bound to be no greater
    // than its upper one, and here they would be 0 and -1.
    DialogueIndex = lines == 0 ? -1 : std::clamp(DialogueIndex - 1, 0, lines - 1);
    ShowDialogue();
}

void Tutorial::ShowDialogue() {
    eng::Text* text = m_DialogueText.get();
    if (!text) return;
    if (DialogueIndex < 0 || static_cast<size_t>(DialogueIndex) >= m_TutorialData.Dialogue.size()) {
        text->text.clear();
        return;
    }
    text->text = GetFinalText(m_TutorialData.Dialogue[static_cast<size_t>(DialogueIndex)]);
}

void Tutorial::PlayVoice() {
    if (eng::AudioSource* voice = m_TextAudio.get(); voice && voice->isActiveAndEnabled()) voice->Play();
}

// The step stays current while the name is asked for; nothing here moves on until NextStage is
// called.
void Tutorial::OpenRename() {
    if (GameUIManager* menus = GameUIManager::Instance()) menus->OpenRename();
}

// Cuts the line at each '%' and swaps a piece that is exactly "name" for the player's name: "Hi
// %name%!" gives "Hi ", "name" and "!". The signs themselves are dropped, so "50% more" reads "50
// more". Line breaks are put in first, which leaves a NEWLINE inside the player's own name
// untouched.
std::string Tutorial::GetFinalText(const std::string& rawText) const {
    std::string text = rawText;
    ReplaceAll(text, kNewLineWord, "\n");
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    pieces.push_back(text.substr(from));
    if (pieces.size() == 1) return pieces.front();
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    const std::string name = profile ? profile->PlayerName : std::string("Apprentice");
    std::string out;
    for (const std::string& piece : pieces) out += piece == "name" ? name : piece;
    return out;
}

void Tutorial::EndTutorial() {
    InTutorial = false;
    m_ExitTask = UThread::StartThread(WhileOwnerLives(this, &Tutorial::ExitTutorial), "Exit Tutorial");
}

void Tutorial::ExitTutorial(UThread& task) {
    if (task.timeLive() <= kCloseDelay) return;
    if (eng::GameObject* holder = m_TutorialHolder.get()) {
        PanelGhost::Leave(*holder);
        holder->SetActive(false);
    }
    // Cleared before the callbacks run: one of them may start the next script and add to the list.
    std::vector<AfterTutorial> after;
    after.swap(RunAfter);
    RunAll(after);
    switch (m_TutorialData.AfterAction) {
        case ATAction::Journey:
            RunOnLeave.push_back(IfOwnerLives(this, &Tutorial::NavigateToJourney));
            break;
        case ATAction::Spell:
            RunOnLeave.push_back(IfOwnerLives(this, &Tutorial::NavigateToSpell));
            break;
        case ATAction::Brewing:
            if (TransitionToCamera) TransitionToCamera(kBrewingStation);
            break;
        case ATAction::None:
            break;
    }
    task.End();
}

bool Tutorial::RunLeaveActions() {
    if (RunOnLeave.empty()) return false;
    // Works on a copy because the navigation actions clear RunOnLeave, which would destroy the
    // function being run and the list being walked.
    const std::vector<AfterTutorial> actions = RunOnLeave;
    RunAll(actions);
    return true;
}

void Tutorial::NavigateToSpell() {
    RunOnLeave.clear();
    if (TransitionToCamera) TransitionToCamera(kSpellStation);
}

void Tutorial::NavigateToCrafting() {
    RunOnLeave.clear();
    if (TransitionToCamera) TransitionToCamera(kCraftingStation);
}

void Tutorial::NavigateToJourney() {
    RunOnLeave.clear();
    if (TransitionToCamera) TransitionToCamera(kMapStation);
}
