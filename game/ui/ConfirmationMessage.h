// The shared dialog: a decision (yes and no) or a warning (acknowledge only). Either answer hides it; only the
// yes of a decision runs the caller's callback. Callers show it and set its message, or use Ask for both.
#pragma once

#include <functional>
#include <string>

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/runtime/Singleton.h"

enum class ConfirmationType { Decision = 0, Warning = 1 };

using ConfirmationFunction = std::function<void()>;

class ConfirmationMessage : public Singleton<ConfirmationMessage> {
public:
    ConfirmationFunction OnConfirmation;
    eng::ObjRef ConfirmationObject;
    eng::Ref<eng::Text> m_MessageText;
    // The yes control's label: "Yes" in a decision, "OK" in a warning, where it also moves to the middle.
    eng::Ref<eng::Text> m_YesLabel;
    float yesOffset = -210;

    // The dialog's two controls, as the builder made them.
    void SetButtons(eng::GameObject* yes, eng::GameObject* no);

    void ShowConfirmationButtons(ConfirmationType confirmationType, ConfirmationFunction function);
    // Shows the dialog with `message`, then as ShowConfirmationButtons.
    void Ask(const std::string& message, ConfirmationType confirmationType, ConfirmationFunction function = {});
    void PositiveConfirmation();
    void NegativeConfirmation();
    void SystemExit();

    bool isWarning() const { return isWarning_; }
    bool Showing() const;

private:
    void Hide();
    bool isWarning_ = false;
    eng::ObjRef yesButton_;
    eng::ObjRef noButton_;
};
