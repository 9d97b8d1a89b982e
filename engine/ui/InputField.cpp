/*
 * Keeps the edited text in text_ and writes a decorated copy, with caret or selection brackets, to
 * the caption. Typing, deleting and submitting act only while the field is focused and
 * interactable. Edits that alter the text go through Changed, which redraws and then tells the
 * listener.
 */
#include "engine/ui/InputField.h"

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Utf8.h"
#include "engine/World.h"

namespace eng {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += !IsContinuation(c);
    return n;
}

// The bytes of each whole character of `utf8`, control characters left out.
std::vector<std::string> Characters(std::string_view utf8) {
    std::vector<std::string> out;
    // Relies on valid UTF-8, which Type checks first; each step runs from one lead byte to the
    // next.
    for (size_t i = 0; i < utf8.size();) {
        size_t j = i + 1;
        while (j < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[j]))) ++j;
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0x20 && lead != 0x7F) out.emplace_back(utf8.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

// Focus and selection are not taken from the original, so a copy of a focused field does not
// compete for the keys.
InputField::InputField(const InputField& other)
    : ComponentBase<InputField>(other),
      characterLimit(other.characterLimit),
      interactable(other.interactable),
      deviceKeyboard(other.deviceKeyboard),
      secret(other.secret),
      textComponent(other.textComponent),
      onValueChanged(other.onValueChanged),
      onSubmit(other.onSubmit),
      text_(other.text_) {}

void InputField::SetText(const std::string& value) {
    // Stopping on an equal value also ends the recursion when a listener sets the same text again.
    if (value == text_) return;
    text_ = value;
    Changed(true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_ = value;
    Changed(false);
}

void InputField::ActivateInputField() {
    if (!interactable) return;
    std::vector<InputField*> fields;
    // Inactive fields are included so that none keeps its focus unseen.
    world().FindAll<InputField>(fields, true);
    for (InputField* f : fields)
        if (f != this && f->focused_) f->DeactivateInputField();
    focused_ = true;
    selectAll_ = !text_.empty();
    Show();
}

void InputField::DeactivateInputField() {
    focused_ = false;
    selectAll_ = false;
    Show();
}

void InputField::Type(std::string_view utf8) {
    if (!focused_ || !interactable || utf8.empty() || !IsValidUtf8(std::string(utf8))) return;
    const std::vector<std::string> typed = Characters(utf8);
    if (typed.empty()) return;
    // Typing replaces a selection. With a limit of 5, "abcd" plus "xyz" becomes "abcdx", but if
    // "abcd" is selected it becomes "xyz".
    std::string next = selectAll_ ? std::string() : text_;
    size_t count = CodePoints(next);
    for (const std::string& c : typed) {
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        next += c;
        ++count;
    }
    selectAll_ = false;
    // Typing into a field already at its limit ends here, redrawn but without a call to the
    // listener.
    if (next == text_) return Show();
    text_ = std::move(next);
    Changed(true);
}

void InputField::Backspace() {
    if (!focused_ || !interactable) return;
    if (selectAll_) {
        selectAll_ = false;
        if (text_.empty()) return Show();
        text_.clear();
        return Changed(true);
    }
    if (text_.empty()) return;
    // Steps back to the lead byte so a whole character goes: in "aé" end moves from 2 to 1,
    // leaving "a".
    size_t end = text_.size() - 1;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
    text_.erase(end);
    Changed(true);
}

void InputField::Submit() {
    if (!focused_ || !interactable) return;
    if (onSubmit) onSubmit(text_);
}

InputField* InputField::Focused(const World& world) {
    std::vector<InputField*> fields;
    world.FindAll<InputField>(fields);
    // FindAll tests only that the object is active, so a disabled component is ruled out here.
    for (InputField* f : fields)
        if (f->focused_ && f->isActiveAndEnabled()) return f;
    return nullptr;
}

void InputField::OnDisable() {
    focused_ = false;
    selectAll_ = false;
}

void InputField::Update() { Show(); }

void InputField::Changed(bool notify) {
    // The caption is current before the listener runs, and nothing follows the call that could
    // overwrite a change it makes.
    Show();
    if (notify && onValueChanged) onValueChanged(text_);
}

void InputField::Show() {
    Text* caption = textComponent.get();
    if (!caption) return;
    // The caret blinks twice a second; a whole-text selection is shown by brackets around it.
    std::string shown = selectAll_ ? "[" + text_ + "]" : text_;
    if (focused_) {
        // The caret is on for the first half of each second: time 3.2 shows the bar, 3.7 a space.
        const bool caretOn = std::fmod(world().time.time, 1.0f) < 0.5f;
        shown += caretOn ? "|" : " ";
    }
    caption->text = shown;
}

}  // namespace eng
