/*
 * Runs one shared yes/no or acknowledge dialog. Each new question replaces the stored callback and
 * the button layout; an answer hides the dialog first, and only then may a decision's yes run the
 * callback.
 */
#include "game/ui/ConfirmationMessage.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PanelGhost.h"

void ConfirmationMessage::SetButtons(eng::GameObject* yes, eng::GameObject* no) {
    yesButton_ = yes;
    noButton_ = no;
}

void ConfirmationMessage::ShowConfirmationButtons(ConfirmationType confirmationType, ConfirmationFunction function) {
    OnConfirmation = std::move(function);
    isWarning_ = confirmationType == ConfirmationType::Warning;
    if (eng::GameObject* yes = yesButton_.get()) {
        yes->SetActive(true);
        // A warning's single button moves to the centre. A decision restores the offset, since the
        // same button serves both kinds.
        if (auto* rect = yes->GetComponent<eng::RectTransform>()) rect->anchoredPosition.x = isWarning_ ? 0 : yesOffset;
    }
    if (eng::Text* label = m_YesLabel.get()) label->text = isWarning_ ? "OK" : "Yes";
    if (eng::GameObject* no = noButton_.get()) no->SetActive(!isWarning_);
}

void ConfirmationMessage::Ask(const std::string& message, ConfirmationType confirmationType,
                              ConfirmationFunction function) {
    // Whatever question was up is replaced, callback included; callers that must not interrupt
    // test Showing first.
    if (eng::GameObject* dialog = ConfirmationObject.get()) dialog->SetActive(true);
    if (eng::Text* text = m_MessageText.get()) text->text = message;
    ShowConfirmationButtons(confirmationType, std::move(function));
}

bool ConfirmationMessage::Showing() const {
    const eng::GameObject* dialog = ConfirmationObject.get();
    return dialog && dialog->activeSelf();
}

void ConfirmationMessage::PositiveConfirmation() {
    Hide();
    // A warning's callback is never run, even if one was passed.
    if (isWarning_) return;
    // Taken out first: the callback may ask the next question, which brings its own.
    ConfirmationFunction confirmed = std::move(OnConfirmation);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly. This must
    // precede the call, or it would wipe a callback set by a follow-up question.
    OnConfirmation = nullptr;
    if (confirmed) confirmed();
}

// The callback stays stored but unused until the next question overwrites it.
void ConfirmationMessage::NegativeConfirmation() { Hide(); }

// The dialog goes at once; a fading copy of it shows it leave.
void ConfirmationMessage::Hide() {
    eng::GameObject* dialog = ConfirmationObject.get();
    if (!dialog) return;
    PanelGhost::Leave(*dialog);
    dialog->SetActive(false);
}

void ConfirmationMessage::SystemExit() { world().RequestQuit(); }
