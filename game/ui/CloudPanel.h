// The cloud panel that the player screen's one "Sign in" / "Sign out" button opens: the account's name and
// passphrase fields with Sign in, Sign out and Close. It asks the frontend's cloud account and never waits for it;
// the passphrase is drawn as dots and cleared the moment it is sent.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {
class GameObject;
class InputField;
class Text;
class World;
}  // namespace eng

class CloudPanel : public eng::ComponentBase<CloudPanel> {
public:
    static constexpr int kOrder = 44;  // above the rename panel, below the shared dialog
    static constexpr int kPassphraseLimit = 64;

    eng::ObjRef panel;
    eng::Ref<eng::InputField> nameField;
    eng::Ref<eng::InputField> passphraseField;
    eng::Ref<eng::Text> passphraseDots;
    eng::Ref<eng::Text> status;
    eng::Ref<eng::Text> playerButtonLabel;  // the player screen's button, while that screen is open

    // Builds the hidden panel on a canvas of its own; the player screen's button finds it with Find.
    static CloudPanel& Build(eng::World& world);
    static CloudPanel* Find(eng::World& world);
    // What the player screen's button says now.
    static std::string ButtonLabel();

    void Open();
    void Close();
    void SignIn();
    void SignOut();
    void Update() override;
};
