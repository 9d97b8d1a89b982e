/*
 * Builds the cloud sign-in panel in code and keeps it in step with the cloud account. Buttons only
 * start a request on the account; Update polls that account each frame and turns its message, name
 * and server into the status line. The component sits on the canvas root, which stays active,
 * while Open and Close toggle the cover beneath it, so polling and the player screen's label go on
 * while the panel is hidden.
 */
#include "game/ui/CloudPanel.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/WidgetParts.h"
#include "services/CloudAccount.h"

using widgets::Caption;
using widgets::Centre;
using widgets::Picture;
using widgets::Place;
using widgets::PortraitCanvas;
using widgets::SetText;
using widgets::Stretch;
using widgets::Widget;

namespace {

constexpr const char* kCloudPanelName = "CloudPanelCanvas";
const eng::Color kCloudDim{0.03f, 0.02f, 0.02f, 0.72f};
const eng::Color kCloudCard{0.2f, 0.12f, 0.07f, 0.96f};

// The button component and its picture share one object, and the label is a stretched child of it,
// so the caption follows the button's size.
eng::Button& CloudControl(eng::World& world, const std::string& name, eng::GameObject* parent, const Place& place,
                          const std::string& label, eng::Color backing, std::function<void()> onClick) {
    eng::GameObject* obj = Widget(world, name, parent, place);
    Picture(obj, backing, true);
    auto& button = obj->AddComponent<eng::Button>();
    button.onClick.AddListener(std::move(onClick));
    Caption(Widget(world, name + "Label", obj, Stretch()), label, 46, palette::kInk);
    return button;
}

// The card's width less a margin each side, `height` tall, its top `y` below the card's top.
Place AcrossTop(float y, float height) { return {{0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-120, height}}; }

// A labelled text field that takes the keyboard when tapped.
eng::InputField& CloudField(eng::World& world, const std::string& name, eng::GameObject* card, float y,
                            const std::string& label, int limit) {
    Caption(Widget(world, name + "Label", card, AcrossTop(y, 60)), label, 40, palette::kGold).alignment =
        eng::TextAnchor::MiddleLeft;
    // The box starts 70 below the label's top: with y = -250 the label spans -250 to -310 and the
    // box -320 to -430, which leaves 30 before the next label at -460.
    eng::GameObject* box = Widget(world, name, card, AcrossTop(y - 70, 110));
    Picture(box, palette::kParchment, true);
    auto& field = box->AddComponent<eng::InputField>();
    field.textComponent = &Caption(Widget(world, name + "Text", box, Stretch()), "", 52, palette::kInk);
    field.characterLimit = limit;
    // Names and passphrases take any character: the phone's own keyboard types them.
    field.deviceKeyboard = true;
    return field;
}

// A tap on one field gives it the keys and takes them from the other.
void TakeKeysOnTap(eng::InputField& tapped, eng::InputField& other) {
    // Both references are looked up again at each tap, so a field that has gone by then is
    // skipped.
    tapped.gameObject().AddComponent<eng::Button>().onClick.AddListener(
        [to = eng::Ref<eng::InputField>(&tapped), from = eng::Ref<eng::InputField>(&other)] {
            if (eng::InputField* f = from.get()) f->DeactivateInputField();
            if (eng::InputField* t = to.get()) t->ActivateInputField();
        });
}

// Binds a panel method as a click handler through a checked reference, so a tap after the panel
// has gone does nothing. The method is a template argument, which leaves only the reference to
// capture.
template <void (CloudPanel::*Method)()>
std::function<void()> CallPanel(CloudPanel* panel) {
    return [ref = eng::Ref<CloudPanel>(panel)] {
        if (CloudPanel* p = ref.get()) (p->*Method)();
    };
}

}  // namespace

CloudPanel& CloudPanel::Build(eng::World& world) {
    eng::GameObject* root = world.CreateObject(kCloudPanelName);
    root->AddComponent<eng::RectTransform>().StretchToParent();
    PortraitCanvas(root, kOrder);
    auto& self = root->AddComponent<CloudPanel>();
    eng::GameObject* cover = Widget(world, "CloudPanel", root, Stretch());
    Picture(cover, kCloudDim, true);  // the tower behind takes no touches while the panel is open
    // This cover, not the root, is what Open and Close switch. Switching the root would stop
    // Update along with it.
    self.panel = cover;
    eng::GameObject* card = Widget(world, "CloudCard", cover, Centre({0, 120}, {960, 980}));
    Picture(card, kCloudCard, true);
    // Everything placed with AcrossTop hangs from the card's top edge, so a more negative y is
    // lower; on this 960 wide card each row is 840 wide.
    Caption(Widget(world, "CloudTitle", card, AcrossTop(-30, 80)), "Cloud save", 58, palette::kGold);
    self.status = &Caption(Widget(world, "CloudStatus", card, AcrossTop(-120, 120)), "", 38, palette::kPale);
    self.nameField = &CloudField(world, "CloudNameInput", card, -250, "Name", 64);
    eng::InputField& pass = CloudField(world, "CloudPassphraseInput", card, -460, "Passphrase", kPassphraseLimit);
    // The passphrase's own text is never drawn; the dots stand in for it.
    pass.secret = true;
    // Only the drawn text is switched off. The field still holds what was typed, which SignIn
    // reads and Update counts for the dots.
    pass.textComponent.get()->gameObject().SetActive(false);
    self.passphraseDots =
        &Caption(Widget(world, "CloudPassphraseDots", &pass.gameObject(), Stretch()), "", 52, palette::kInk);
    self.passphraseField = &pass;
    // Wired in both directions, and only now, because each handler needs both fields to exist.
    TakeKeysOnTap(*self.nameField.get(), pass);
    TakeKeysOnTap(pass, *self.nameField.get());
    // Both buttons are anchored to the card's bottom centre: 400 wide at -230 and 230, they leave
    // a gap of 60 between them.
    const float row = 80;
    CloudControl(world, "CloudSignIn", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-230, row}, {400, 130}}, "Sign in",
                 palette::kButton, CallPanel<&CloudPanel::SignIn>(&self));
    CloudControl(world, "CloudSignOut", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {230, row}, {400, 130}}, "Sign out",
                 {0.78f, 0.62f, 0.46f, 1}, CallPanel<&CloudPanel::SignOut>(&self));
    CloudControl(world, "CloudClose", card, {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {110, 110}}, "X", palette::kParchment,
                 CallPanel<&CloudPanel::Close>(&self));
    // Hidden last, once the whole tree is built; Open is what shows it.
    cover->SetActive(false);
    return self;
}

// Gives null when the panel was never built in this world, so callers must check the result.
CloudPanel* CloudPanel::Find(eng::World& world) {
    eng::GameObject* root = world.FindObject(kCloudPanelName);
    return root ? root->GetComponent<CloudPanel>() : nullptr;
}

std::string CloudPanel::ButtonLabel() {
    const svc::CloudAccount* account = svc::CloudAccount::Current();
    // With no account at all the label is still "Sign in"; the panel's status line then explains
    // that there is no server.
    return account && !account->signedInName().empty() ? "Sign out" : "Sign in";
}

void CloudPanel::Open() {
    if (eng::GameObject* p = panel.get()) p->SetActive(true);
    // The signed-in name is filled in only when the field is empty, so a name typed earlier
    // survives closing and reopening the panel.
    if (const svc::CloudAccount* account = svc::CloudAccount::Current())
        if (eng::InputField* name = nameField.get(); name && name->text().empty())
            name->SetTextWithoutNotify(account->signedInName());
    if (eng::InputField* name = nameField.get()) name->ActivateInputField();
}

void CloudPanel::Close() {
    // The passphrase is dropped on closing, even if it was never sent, while the name stays. Both
    // fields give up the keyboard before the panel is hidden.
    if (eng::InputField* pass = passphraseField.get()) {
        pass->SetTextWithoutNotify("");
        pass->DeactivateInputField();
    }
    if (eng::InputField* name = nameField.get()) name->DeactivateInputField();
    if (eng::GameObject* p = panel.get()) p->SetActive(false);
}

void CloudPanel::SignIn() {
    svc::CloudAccount* account = svc::CloudAccount::Current();
    eng::InputField* name = nameField.get();
    eng::InputField* pass = passphraseField.get();
    // A press while a request is still running is ignored and leaves the typed text in place.
    if (!account || !name || !pass || account->busy()) return;
    if (name->text().empty() || pass->text().empty()) {
        // Update rewrites the status on its next pass while the panel is open, so this line gives
        // way to the account's own message or state.
        SetText(status, "Give the account's name and its passphrase");
        return;
    }
    account->SignIn(name->text(), pass->text());
    // Cleared only after the request has been given the text; clearing first would send an empty
    // passphrase.
    pass->SetTextWithoutNotify("");
}

void CloudPanel::SignOut() {
    svc::CloudAccount* account = svc::CloudAccount::Current();
    // Does nothing while a request runs or when nobody is signed in.
    if (account && !account->busy() && !account->signedInName().empty()) account->SignOut();
}

void CloudPanel::Update() {
    svc::CloudAccount* account = svc::CloudAccount::Current();
    // Polled ahead of the visibility test below, so a request started before the panel was closed
    // still moves on.
    if (account) account->Poll();
    SetText(playerButtonLabel, ButtonLabel());
    if (eng::GameObject* p = panel.get(); !p || !p->activeSelf()) return;
    std::string line;
    if (!account) {
        line = "This game is played without a cloud server";
    } else if (!account->message().empty()) {
        // A message from the account takes precedence over the plain signed-in or signed-out line.
        line = account->message();
    } else {
        const std::string name = account->signedInName();
        line = name.empty() ? "Sign in to " + account->server() : "Signed in as " + name + " on " + account->server();
    }
    SetText(status, line);
    // Rebuilt from the field each frame, so the dots follow the typing and vanish when SignIn or
    // Close empties it.
    if (const eng::InputField* pass = passphraseField.get())
        SetText(passphraseDots, std::string(pass->text().size(), '*'));
}
