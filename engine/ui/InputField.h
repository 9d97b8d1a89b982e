// A one-line text entry: the text, a limit in characters, and focus. Typing goes to the one focused field
// (the on-screen keys, the keyboard, a script's text entries); focusing selects the whole text, so the first
// character typed replaces it. onValueChanged runs on every change except SetTextWithoutNotify.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace eng {

class World;

class InputField : public ComponentBase<InputField> {
public:
    InputField() = default;
    InputField(const InputField& other);
    InputField& operator=(const InputField&) = delete;

    // Characters (code points) the text may hold; 0 for no limit.
    int characterLimit = 0;
    bool interactable = true;
    // A field with no on-screen keys of the game's own: a device without a keyboard raises its screen keyboard
    // while the field is focused.
    bool deviceKeyboard = false;
    // A passphrase: the device's keyboard is asked to neither suggest nor learn what is typed.
    bool secret = false;
    // The caption that shows the text, with a caret while the field is focused.
    Ref<Text> textComponent;
    std::function<void(const std::string&)> onValueChanged;
    // The keyboard's enter key.
    std::function<void(const std::string&)> onSubmit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    // Focuses this field (and no other) and selects its whole text.
    void ActivateInputField();
    void DeactivateInputField();

    // Typed text: control characters are left out, text that is not UTF-8 is refused, and the limit holds.
    void Type(std::string_view utf8);
    // Removes the selection, else the last character.
    void Backspace();
    void Submit();
    bool allSelected() const { return selectAll_; }

    // The focused field on an active object, or null.
    static InputField* Focused(const World& world);

    void OnDisable() override;
    void Update() override;

private:
    void Changed(bool notify);
    void Show();

    std::string text_;
    bool focused_ = false;
    bool selectAll_ = false;
};

}  // namespace eng
