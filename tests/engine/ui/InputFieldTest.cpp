/*
 * Drives text fields through focus, typing, deletion and submission, and compares the text and the
 * notifications that result. The fixture builds fields in one world, each with a child text
 * component, and records change notifications in order. Typing and submitting act only on the
 * focused field, so a test must activate a field before its keys count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

class InputFieldTest : public ::testing::Test {
protected:
    eng::InputField& Field(const char* name, const std::string& text) {
        eng::GameObject* obj = world.CreateObject(name);
        auto& field = obj->AddComponent<eng::InputField>();
        field.textComponent = &world.CreateObject(std::string(name) + "Text", obj)->AddComponent<eng::Text>();
        field.SetTextWithoutNotify(text);
        // Hooked up after the starting text, which is set without notifying, so changes holds only
        // what the keys cause.
        field.onValueChanged = [this](const std::string& t) { changes.push_back(t); };
        return field;
    }
    eng::World world;
    std::vector<std::string> changes;
};

TEST_F(InputFieldTest, FocusSelectsTheTextSoTypingReplacesItAndOnlyTheFocusedFieldTakesKeys) {
    eng::InputField& a = Field("A", "Apprentice");
    eng::InputField& b = Field("B", "Other");
    a.Type("x");  // not focused: nothing
    EXPECT_EQ(a.text(), "Apprentice");
    a.ActivateInputField();
    EXPECT_EQ(eng::InputField::Focused(world), &a);
    EXPECT_EQ(a.textComponent->text.find("[Apprentice]"), 0u);
    // The first call replaces the selected name and ends the selection, so the second appends.
    a.Type("Mer");
    a.Type("lina");
    EXPECT_EQ(a.text(), "Merlina");
    b.ActivateInputField();
    EXPECT_FALSE(a.isFocused());
    EXPECT_EQ(eng::InputField::Focused(world), &b);
    b.Backspace();  // removes the selection
    EXPECT_EQ(b.text(), "");
    EXPECT_EQ(changes, (std::vector<std::string>{"Mer", "Merlina", ""}));
    // Hiding a field lets go of its focus.
    b.gameObject().SetActive(false);
    EXPECT_EQ(eng::InputField::Focused(world), nullptr);
}

TEST_F(InputFieldTest, TheLimitCountsCharactersAndBackspaceRemovesAWholeOne) {
    eng::InputField& f = Field("F", "");
    f.characterLimit = 4;
    f.ActivateInputField();
    f.Type("Zo\xC3\xABlle");  // Zoëlle: ë is two bytes but one character
    EXPECT_EQ(f.text(), "Zo\xC3\xABl");
    // One call removes l, the next both bytes of ë.
    f.Backspace();
    f.Backspace();
    EXPECT_EQ(f.text(), "Zo");
    f.Type("a\tb\n");  // control characters never enter a name
    EXPECT_EQ(f.text(), "Zoab");
    // Zoab already fills the limit of 4, so the text is emptied first; otherwise the limit alone
    // could refuse the bytes.
    f.SetTextWithoutNotify("");
    f.Type("\xff\xfe");  // not UTF-8: refused whole
    EXPECT_EQ(f.text(), "");
}

TEST_F(InputFieldTest, EnterSubmitsOnlyTheFocusedField) {
    eng::InputField& f = Field("F", "Orvel");
    std::vector<std::string> submitted;
    f.onSubmit = [&](const std::string& t) { submitted.push_back(t); };
    f.Submit();
    f.ActivateInputField();
    f.Submit();
    EXPECT_EQ(submitted, std::vector<std::string>{"Orvel"});
}

}  // namespace
