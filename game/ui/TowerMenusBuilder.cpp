/*
 * Builds the tower's menus in code: the top bar, the dialogs, the tutorial card, the loading
 * cover, and the inventory and player screens. Each builder creates its widgets, stores pointers
 * to them in the component that runs them, and attaches click actions that call back into that
 * component. BuildTowerMenus sets up the lasting canvases, while the screen builders fill a canvas
 * given by the caller. The player screen hands its texts to the GameUIManager instance, so they
 * are filled only if that manager exists first. A Place lists the two anchors, the pivot, the
 * position and the size; along a stretched axis the size is the difference from the parent's.
 */
#include "game/ui/TowerMenusBuilder.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/PlayerDataManager.h"
#include "game/ui/CloudPanel.h"
#include "game/ui/ConfirmationMessage.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/InventoryUIManager.h"
#include "game/ui/ItemButton.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/PlayerTerms.h"
#include "game/ui/ScrollList.h"
#include "game/ui/SlideIn.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/Tutorial.h"
#include "game/ui/WidgetParts.h"
#include "game/ui/settings/SettingsScreen.h"

namespace towermenus {

namespace {

using widgets::Caption;
using widgets::Picture;
using widgets::Place;
using widgets::Stretch;
using widgets::Widget;

// The menus' own shades of the tower's palette: their wood, parchment and the dimming behind a dialog.
const eng::Color kMenuWood{0.2f, 0.12f, 0.07f, 0.96f};
const eng::Color kMenuWoodLight{0.36f, 0.23f, 0.13f, 1};
const eng::Color kMenuParchment{0.94f, 0.87f, 0.7f, 1};
// The alpha below 1 lets the tower show through. Touches are stopped by the `true` given to
// Picture, not by this colour.
const eng::Color kDim{0.03f, 0.02f, 0.02f, 0.72f};

// `order` decides which canvas lies over which, so each menu gets a root of its own and can be
// shown without regard to the order of creation.
eng::GameObject* CanvasRoot(eng::World& world, const char* name, int order) {
    eng::GameObject* root = world.CreateObject(name);
    root->AddComponent<eng::RectTransform>().StretchToParent();
    widgets::PortraitCanvas(root, order);
    return root;
}

// A control with a backing, a label and a click action.
eng::Button& Control(eng::World& world, const std::string& name, eng::GameObject* parent, const Place& p,
                     const std::string& label, int size, eng::Color backing, eng::Color ink,
                     std::function<void()> onClick) {
    eng::GameObject* obj = Widget(world, name, parent, p);
    Picture(obj, backing, true);
    auto& button = obj->AddComponent<eng::Button>();
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // The label is a child named after the control plus "Label"; BuildDialog finds the Yes label
    // by that name. An empty label creates no child, which leaves the player plate free for its
    // own two captions.
    if (!label.empty()) Caption(Widget(world, name + "Label", obj, Stretch()), label, size, ink);
    return button;
}

// Binds a method to a component through a Ref, so a click that comes after the component is gone
// does nothing.
template <class T>
std::function<void()> Call(T* target, void (T::*method)()) {
    eng::Ref<T> ref(target);
    return [ref, method] {
        if (T* t = ref.get()) (t->*method)();
    };
}

// A labelled count in the top bar: the word above, the number below.
eng::Text& Counter(eng::World& world, const std::string& name, eng::GameObject* bar, const Place& place,
                   const std::string& word, const eng::Sprite* icon) {
    // Returns the number's text, whose direct parent is the box. BuildPlayerPanel relies on that
    // parent to make the whole Alterna box clickable.
    eng::GameObject* box = Widget(world, name, bar, place);
    Picture(box, kMenuWoodLight);
    auto& label = Caption(Widget(world, name + "Word", box, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {0, 70}}), word, 54,
                          palette::kGold);
    label.alignment = eng::TextAnchor::MiddleCenter;
    float textLeft = 0;
    if (icon) {
        Picture(Widget(world, name + "Icon", box, {{0, 0}, {0, 0}, {0, 0}, {14, 16}, {80, 80}}), icon,
                eng::Color::White());
        // Keeps the number clear of the icon: the text area loses 90 units of width and moves
        // right by half of that. In a box 330 wide it then runs from 90 to 330.
        textLeft = 90;
    }
    return Caption(
        Widget(world, name + "Value", box, {{0, 0}, {1, 0}, {0.5f, 0}, {textLeft * 0.5f, 10}, {-textLeft, 96}}), "0",
        64, palette::kPale);
}

// The top bar, in two rows inside the safe area: the player's plate and the bag, then the three counts.
constexpr float kBarRow = 192;  // a touch target on the narrowest phone
constexpr float kBarGap = 20;

// The bar is 2 * 192 + 3 * 20 = 444 units high: two rows with a gap above, between and below. The
// widgets are handed to `menus`, which sits on the canvas root and so outlives any hiding of the
// parts.
void BuildPlayerPanel(eng::World& world, const ContentDatabase& content, GameUIManager& menus) {
    eng::GameObject* root = &menus.gameObject();
    eng::GameObject* bar =
        Widget(world, "PlayerPanel", root,
               widgets::InSafeArea({{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2 * kBarRow + 3 * kBarGap}}));
    Picture(bar, kMenuWood, true);

    // The width leaves room for the bag and three gaps. On a bar 1080 wide the plate runs from 20
    // to 848, and the bag from 868 to 1060.
    eng::Button& plate = Control(world, "PlayerPanelButton", bar,
                                 {{0, 1}, {1, 1}, {0, 1}, {kBarGap, -kBarGap}, {-3 * kBarGap - kBarRow, kBarRow}}, "",
                                 0, kMenuParchment, palette::kInk, [ref = eng::Ref<GameUIManager>(&menus)] {
                                     // OpenScreen is an assignable function, so the click tests
                                     // that it is set as well as that the manager is still there.
                                     if (GameUIManager* m = ref.get(); m && m->OpenScreen) m->OpenScreen("player");
                                 });
    eng::GameObject* plateObj = &plate.gameObject();
    Caption(Widget(world, "PlayerTitle", plateObj, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {0, 70}}), "Apprentice", 54,
            {0.4f, 0.26f, 0.13f, 1});
    menus.PlayerName = &Caption(Widget(world, "PlayerName", plateObj, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 100}}),
                                "", 64, palette::kInk);

    // The top of the second row, 232 units down. Crystals ends 20 + 330 from the left and Alterna
    // starts 20 + 280 from the right, so the middle of the space between them lies (330 - 280) / 2
    // = 25 units right of the bar's centre, which is where Stamina goes.
    const float countTop = -2 * kBarGap - kBarRow;
    menus.CrystalCountText =
        &Counter(world, "Crystals", bar, {{0, 1}, {0, 1}, {0, 1}, {kBarGap, countTop}, {330, kBarRow}}, "Crystals",
                 content.Picture("crystal_icon"));
    menus.crystalColour = palette::kPale;
    // Stamina sits midway between the other two, whatever the bar's width.
    menus.StaminaCount =
        &Counter(world, "Stamina", bar,
                 {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {(330 - 280) * 0.5f, countTop}, {280, kBarRow}}, "Stamina", nullptr);
    menus.AlternaCount = &Counter(world, "Alterna", bar, {{1, 1}, {1, 1}, {1, 1}, {-kBarGap, countTop}, {280, kBarRow}},
                                  "Alterna", nullptr);
    // The top bar is where a new player first sees the word: a tap on the count says what it is.
    eng::GameObject& alternaBox = menus.AlternaCount->gameObject().transform().parent()->gameObject();
    // The dialog is looked up at the click and not captured, because BuildTowerMenus creates it
    // only after this panel.
    alternaBox.AddComponent<eng::Button>().onClick.AddListener([] {
        if (ConfirmationMessage* dialog = ConfirmationMessage::Instance())
            dialog->Ask(playerterms::kAlternaExplained, ConfirmationType::Warning);
    });

    // The bag: the inventory, reachable once the game has loaded.
    eng::GameObject* nav =
        Widget(world, "NavigationButtons", bar, {{1, 1}, {1, 1}, {1, 1}, {-kBarGap, -kBarGap}, {kBarRow, kBarRow}});
    Control(world, "InventoryButton", nav, Stretch(), "Bag", 60, {0.55f, 0.36f, 0.18f, 1}, palette::kPale,
            [ref = eng::Ref<GameUIManager>(&menus)] {
                if (GameUIManager* m = ref.get(); m && m->OpenScreen) m->OpenScreen("inventory");
            });
    // Nothing in this builder shows the bag again; the manager gets the object in
    // NavigationButtons for that. The settings gear hangs on the bar itself, so hiding the bag
    // does not hide it.
    nav->SetActive(false);
    menus.NavigationButtons = nav;
    SettingsScreen::BuildGear(world, bar, [ref = eng::Ref<GameUIManager>(&menus)] {
        if (GameUIManager* m = ref.get(); m && m->OpenScreen) m->OpenScreen("settings");
    });
}

// Builds the name dialog with its own keyboard. The keys edit the InputField directly, and the
// confirm button calls FinalizeName on the manager, which holds the field and the panel.
void BuildRenamePanel(eng::World& world, GameUIManager& menus) {
    eng::GameObject* root = CanvasRoot(world, "RenameCanvas", kRenameOrder);
    eng::GameObject* panel = Widget(world, "RenamePanel", root, Stretch());
    Picture(panel, kDim, true);  // the tower behind takes no touches while the player types
    menus.RenamePanel = panel;

    // Title, name box, six rows of keys and the answer, bottom up inside the safe area.
    constexpr int kColumns = 5;  // five keys of a thumb's width fill the narrowest phone
    // `top` is the centre of the first key row, measured down from the card's top: 112 to the name
    // box, 192 for the box, a gap of 16 and half a key give -416.
    const float keyW = 192, keyH = 192, gap = 6, top = -112 - 192 - 16 - keyH * 0.5f;
    const float rowWidth = kColumns * keyW + (kColumns - 1) * gap;
    // Adds up to 1730: 512 to the bottom of the first key row, 5 * 198 = 990 for the other five
    // rows, a gap of 16, the answer's 192 and its margin of 20. A further row of keys means
    // changing the 5 here.
    const float cardHeight = -top + keyH * 0.5f + 5 * (keyH + gap) + 16 + 192 + 20;
    eng::GameObject* card =
        Widget(world, "RenameCard", panel, widgets::InSafeArea({{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, cardHeight}}));
    Picture(card, kMenuWood, true);
    Caption(Widget(world, "RenameTitle", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {0, 80}}), "What is your name?",
            60, palette::kGold);
    eng::GameObject* box =
        Widget(world, "PlayerNameInput", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -112}, {rowWidth, 192}});
    Picture(box, kMenuParchment, true);
    auto& field = box->AddComponent<eng::InputField>();
    field.textComponent = &Caption(Widget(world, "PlayerNameText", box, Stretch()), "", 60, palette::kInk);
    field.characterLimit = GameUIManager::kNameLimit;
    menus.PlayerNameInput = &field;
    // A tap on the box gives it the keys again.
    box->AddComponent<eng::Button>().onClick.AddListener([ref = eng::Ref<eng::InputField>(&field)] {
        if (eng::InputField* f = ref.get()) f->ActivateInputField();
    });

    // The on-screen keys: letters start a word capitalised, as names are.
    eng::Ref<eng::InputField> fieldRef(&field);
    // Makes the action for one letter key. The key carries its capital, and the case is chosen at
    // the press from what the field holds then.
    auto typeKey = [fieldRef](char upper) {
        return [fieldRef, upper] {
            eng::InputField* f = fieldRef.get();
            if (!f) return;
            const std::string& t = f->text();
            // A fully selected text counts as a fresh start, like an empty one. Pressing A, N, N,
            // space, L in an empty field gives "Ann L".
            const bool capital = f->allSelected() || t.empty() || t.back() == ' ';
            f->Type(std::string(1, capital ? upper : static_cast<char>(upper - 'A' + 'a')));
        };
    };
    // In alphabetical order, five to a row, so that every key keeps a thumb's width on a phone.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Turns a running cell number into a column and a row. Cell 0 is centred at x = -492 + 96 =
    // -396; cell 26 falls in column 1 of row 5, at x = -198 and y = -416 - 990 = -1406.
    auto keyPlace = [&](int cell) -> Place {
        const float x = -rowWidth * 0.5f + keyW * 0.5f + static_cast<float>(cell % kColumns) * (keyW + gap);
        const float y = top - static_cast<float>(cell / kColumns) * (keyH + gap);
        return {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {x, y}, {keyW, keyH}};
    };
    // The letters take cells 0 to 25, so the space and delete keys below follow at 26 and 27. The
    // 28 cells fill five rows and three places of the sixth.
    for (size_t i = 0; i < letters.size(); ++i)
        Control(world, std::string("Key_") + letters[i], card, keyPlace(static_cast<int>(i)),
                std::string(1, letters[i]), 64, kMenuParchment, palette::kInk, typeKey(letters[i]));
    // A space is refused while the field is empty, so a name cannot be started with one.
    Control(world, "Key_Space", card, keyPlace(26), "space", 54, kMenuParchment, palette::kInk, [fieldRef] {
        if (eng::InputField* f = fieldRef.get(); f && !f->text().empty()) f->Type(" ");
    });
    Control(world, "Key_Back", card, keyPlace(27), "del", 54, {0.78f, 0.62f, 0.46f, 1}, palette::kInk, [fieldRef] {
        if (eng::InputField* f = fieldRef.get()) f->Backspace();
    });
    Control(world, "RenameConfirm", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {560, 192}}, "That's me!", 60,
            {0.85f, 0.6f, 0.22f, 1}, palette::kInk, Call(&menus, &GameUIManager::FinalizeName));
    // The slide is on the card and not on the panel, so the dimming stands still while the card
    // rises from 220 units below its place.
    card->AddComponent<SlideIn>().offset = {0, -220};
    // Hidden last, once everything is wired; the manager opens it through RenamePanel.
    panel->SetActive(false);
}

// The one request for a store review: its two answers are the profile's.
void BuildReviewPanel(eng::World& world) {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // Both answers call the profile, so without one there is no one to ask for and the panel is
    // not built.
    if (!profile) return;
    eng::GameObject* root = CanvasRoot(world, "ReviewCanvas", kReviewOrder);
    eng::GameObject* cover = Widget(world, "ReviewMessage", root, Stretch());
    Picture(cover, kDim, true);  // the tower behind takes no touches while the question is open
    eng::GameObject* card =
        Widget(world, "ReviewCard", cover, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {960, 860}});
    Picture(card, kMenuParchment, true);
    Caption(Widget(world, "ReviewTitle", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 90}}), "Enjoying the tower?",
            58, {0.45f, 0.3f, 0.16f, 1});
    Caption(Widget(world, "ReviewText", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -140}, {-80, 420}}),
            "If your apprenticeship has been a happy one, a few words in the store help other apprentices find "
            "their way to the tower.",
            44, palette::kInk);
    // The two answers mirror each other about the centre: 428 wide at -222 and 222, they run from
    // -436 to -8 and from 8 to 436, leaving 16 units between them.
    Control(world, "ReviewRate", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-222, 40}, {428, 192}}, "Rate the game", 54,
            {0.85f, 0.6f, 0.22f, 1}, palette::kInk, Call(profile, &PlayerDataManager::BeginReview));
    Control(world, "ReviewLater", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {222, 40}, {428, 192}}, "Not now", 54,
            kMenuWoodLight, palette::kPale, Call(profile, &PlayerDataManager::CancelReview));
    card->AddComponent<SlideIn>().offset = {0, -120};
    cover->SetActive(false);
    // The profile gets the cover, not the card, so that activating it brings the dimming and the
    // question together.
    profile->m_ReviewMessage = cover;
}

// Creates the one yes-or-no dialog that other menus reach through ConfirmationMessage::Instance,
// as the Alterna count does. The message starts empty because each question brings its own words.
void BuildDialog(eng::World& world) {
    eng::GameObject* root = CanvasRoot(world, "DialogCanvas", kDialogOrder);
    // The component goes on the canvas root, not on the cover: the cover is deactivated below and
    // would take the component with it.
    auto& dialog = root->AddComponent<ConfirmationMessage>();
    eng::GameObject* cover = Widget(world, "ConfirmationDialog", root, Stretch());
    Picture(cover, kDim, true);
    dialog.ConfirmationObject = cover;
    eng::GameObject* card =
        Widget(world, "DialogCard", cover, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {960, 760}});
    Picture(card, kMenuParchment, true);
    auto& message = Caption(Widget(world, "DialogMessage", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -36}, {-80, 460}}), "",
                            54, palette::kInk);
    dialog.m_MessageText = &message;
    eng::Button& yes =
        Control(world, "DialogYes", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-222, 40}, {428, 192}}, "Yes", 60,
                {0.85f, 0.6f, 0.22f, 1}, palette::kInk, Call(&dialog, &ConfirmationMessage::PositiveConfirmation));
    eng::Button& no =
        Control(world, "DialogNo", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {222, 40}, {428, 192}}, "No", 60,
                kMenuWoodLight, palette::kPale, Call(&dialog, &ConfirmationMessage::NegativeConfirmation));
    dialog.SetButtons(&yes.gameObject(), &no.gameObject());
    card->AddComponent<SlideIn>().offset = {0, -120};
    // "DialogYesLabel" is the name Control made from "DialogYes", so the two strings must change
    // together. The lookup is made while the cover is still active.
    dialog.m_YesLabel = world.FindObject("DialogYesLabel")->GetComponent<eng::Text>();
    cover->SetActive(false);
}

}  // namespace

// Builds the speech card that steps through the tutorial's lines, with Back and Next bound to the
// Tutorial component. Only kHigh selects the upper position; any other value gives the card at the
// bottom edge.
void BuildTutorialPanel(eng::World& world, const ContentDatabase& content, SpeechPanelPlace place) {
    eng::GameObject* root = CanvasRoot(world, "TutorialCanvas", kTutorialOrder);
    auto& tutorial = root->AddComponent<Tutorial>();
    eng::GameObject* holder = Widget(world, "TutorialHolder", root, Stretch());
    // The tutorial shows and hides this holder, while the component itself stays on the root above
    // it.
    tutorial.m_TutorialHolder = holder;
    const Place low = widgets::InSafeArea({{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 660}});
    // Below the enemy's bar and the banner.
    const Place high = widgets::InSafeArea({{0, 1}, {1, 1}, {0.5f, 1}, {0, -400}, {0, 660}});
    eng::GameObject* card = Widget(world, "TutorialPanel", holder, place == SpeechPanelPlace::kHigh ? high : low);
    Picture(card, kMenuParchment, true);
    eng::GameObject* speaker = Widget(world, "TutorialSpeaker", card, {{0, 1}, {0, 1}, {0, 1}, {30, -16}, {460, 90}});
    Picture(speaker, kMenuWood);
    Caption(Widget(world, "TutorialSpeakerName", speaker, Stretch()), "Master Orvel", 54, palette::kGold);
    auto& line = Caption(Widget(world, "TutorialText", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -116}, {-60, 300}}), "",
                         54, palette::kInk);
    tutorial.m_DialogueText = &line;
    // Back takes 30 + 320 units from the left and Next 440 + 30 from the right, so a card 1080
    // wide keeps 260 units between them.
    Control(world, "TutorialBack", card, {{0, 0}, {0, 0}, {0, 0}, {30, 30}, {320, 192}}, "Back", 56, kMenuWoodLight,
            palette::kPale, Call(&tutorial, &Tutorial::PrevStage));
    Control(world, "TutorialNext", card, {{1, 0}, {1, 0}, {1, 0}, {-30, 30}, {440, 192}}, "Next", 60,
            {0.85f, 0.6f, 0.22f, 1}, palette::kInk, Call(&tutorial, &Tutorial::NextStage));
    // The sound source sits on the root beside the Tutorial, so hiding the holder does not
    // deactivate it.
    auto& voice = root->AddComponent<eng::AudioSource>();
    voice.clip = content.Sound("sfx_voice_a");
    tutorial.m_TextAudio = &voice;
    card->AddComponent<SlideIn>().offset = {0, -240};
    holder->SetActive(false);
}

namespace {

// The start cover: the tower under its moon and stars, the title in the sky. The page's own cover, shown while
// the game itself is still loading, copies this layout and these colours (platform/web/index.html).
void BuildLoadingCover(eng::World& world, const ContentDatabase& content) {
    // Each picture and caption made here is also entered in the LoadingScreen's lists. A new
    // element has to be entered too, or it would stay at full strength while the others fade.
    eng::GameObject* root = CanvasRoot(world, "LoadingCanvas", kLoadingOrder);
    auto& loading = root->AddComponent<LoadingScreen>();
    eng::GameObject* cover = Widget(world, "LoadingCover", root, Stretch());
    loading.ScreensToFade.push_back(&Picture(cover, {0.09f, 0.06f, 0.05f, 1}, true));
    // A picture the content does not have is left out, and nothing empty enters the fade list.
    auto layer = [&](const char* name, const char* picture, const Place& place) {
        if (const eng::Sprite* sprite = content.Picture(picture))
            loading.ScreensToFade.push_back(&Picture(Widget(world, name, cover, place), sprite, eng::Color::White()));
    };
    // The layers go in from back to front: sky, moon, stars, then the tower.
    layer("CoverSky", "cover_sky", Stretch());
    // Both anchors are the same fraction of the cover, so the moon stays 78% across and 84% up at
    // any screen shape and keeps its 300 units of size. The stars are placed the same way.
    layer("CoverMoon", "cover_moon", {{0.78f, 0.84f}, {0.78f, 0.84f}, {0.5f, 0.5f}, {}, {300, 300}});
    const eng::Vec2 stars[] = {{0.14f, 0.9f}, {0.3f, 0.8f}, {0.62f, 0.93f}, {0.88f, 0.66f}, {0.1f, 0.62f}};
    for (const eng::Vec2 at : stars) layer("CoverStar", "tower_star", {at, at, {0.5f, 0.5f}, {}, {44, 44}});
    layer("CoverTower", "cover_tower", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {700, 900}});
    loading.TextsToFade.push_back(
        &Caption(Widget(world, "LoadingTitle", cover, {{0, 0.74f}, {1, 0.74f}, {0.5f, 0.5f}, {0, 0}, {0, 150}}),
                 "Rune Tower", 110, palette::kGold));
    loading.TextsToFade.push_back(
        &Caption(Widget(world, "LoadingText", cover, {{0, 0.66f}, {1, 0.66f}, {0.5f, 0.5f}, {0, 0}, {0, 80}}),
                 "The candles are being lit...", 44, palette::kPale));
}

}  // namespace

// Gives callers outside the unnamed namespace the dialog on its own. BuildTowerMenus already
// builds one, so a scene that uses it does not need this call.
void BuildSharedDialog(eng::World& world) { BuildDialog(world); }

// The manager is created first, because the top bar and the rename panel store their widgets in
// it. The returned pointer belongs to the canvas root, so the caller must not delete it.
GameUIManager* BuildTowerMenus(eng::World& world, const ContentDatabase& content) {
    eng::GameObject* root = CanvasRoot(world, "PlayerPanelCanvas", kPlayerPanelOrder);
    auto& menus = root->AddComponent<GameUIManager>();
    // Set before any button exists. The buttons name only a screen, and this one function decides
    // how it is opened.
    menus.OpenScreen = [w = &world](const std::string& screen) { TowerScreens::Open(*w, screen); };
    BuildPlayerPanel(world, content, menus);
    BuildRenamePanel(world, menus);
    CloudPanel::Build(world);
    BuildReviewPanel(world);
    BuildDialog(world);
    BuildTutorialPanel(world, content);
    BuildLoadingCover(world, content);
    return &menus;
}

// Builds the bag screen and fills an InventoryUIManager with its widgets. From the top come the
// title, the tabs, the details card and the scrolling list; the pictures of the records come from
// the inventory, so the content argument goes unused.
eng::GameObject* BuildInventoryScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& /*content*/) {
    eng::GameObject* screen = Widget(world, "InventoryScreen", canvas, Stretch());
    Picture(screen, {0.13f, 0.08f, 0.05f, 1}, true);
    // Built inactive and wired before it is shown: enabling it lists the first tab.
    screen->SetActive(false);
    auto& inventory = screen->AddComponent<InventoryUIManager>();
    // The title keeps clear of the close control in the corner, the tabs go under both.
    Caption(Widget(world, "InventoryTitle", screen, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-424, 110}}), "Your bag", 72,
            palette::kGold);

    // Each tab a share of the width that holds its word whole at a readable size.
    const char* tabs[] = {"Ingredients", "Potions", "Shards"};
    // Four borders for three tabs, as fractions of the width. At 1080 the first tab spans 0 to
    // 453.6, less 6 units on either side from the -12 in its size.
    const float shares[] = {0, 0.42f, 0.71f, 1};
    // The loop index is the category given to DisplayCategory, so the words in `tabs` must keep
    // the order of kIngredients, kPotions and kShards.
    for (int i = 0; i < 3; ++i) {
        eng::Button& tab =
            Control(world, "InventoryTab" + std::to_string(i), screen,
                    {{shares[i], 1}, {shares[i + 1], 1}, {0.5f, 1}, {0, -212}, {-12, 192}}, tabs[i], 54,
                    inventory.tabColour, palette::kPale, [ref = eng::Ref<InventoryUIManager>(&inventory), i] {
                        if (InventoryUIManager* m = ref.get()) m->DisplayCategory(i);
                    });
        // The tab's backing image is kept so that DisplayCategory can recolour it when the choice
        // changes.
        inventory.m_Tabs[static_cast<size_t>(i)] = tab.gameObject().GetComponent<eng::Image>();
    }

    // The selected entry: its picture, name and what it does.
    eng::GameObject* card = Widget(world, "InventoryDetails", screen, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -424}, {0, 400}});
    Picture(card, kMenuParchment);
    eng::GameObject* icon =
        Widget(world, "InventoryIcon", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {240, 240}});
    // Created without a sprite; SelectItem sets one or switches the image off.
    inventory.m_IconImage = &Picture(icon, eng::Color::White());
    auto& name = Caption(Widget(world, "InventoryName", card, {{0, 1}, {1, 1}, {0, 1}, {290, -20}, {-310, 80}}), "", 58,
                         palette::kInk);
    name.alignment = eng::TextAnchor::MiddleLeft;
    inventory.m_Description = &name;
    auto& details =
        Caption(Widget(world, "InventoryDescription", card, {{0, 0}, {1, 1}, {0, 0}, {290, 16}, {-310, -116}}), "", 54,
                {0.3f, 0.2f, 0.1f, 1});
    details.alignment = eng::TextAnchor::UpperLeft;
    inventory.m_Details = &details;

    // The entries: one row each, in a list that scrolls under the finger.
    ScrollList& list =
        ScrollList::Create(world, screen, "InventoryEntries", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -422}, {0, -844}},
                           {0.08f, 0.05f, 0.035f, 0.85f});
    // The list is the screen's height less 844 with its centre 422 units low, so it starts 20
    // units under the details card and ends at the bottom edge.
    list.spacing = 12;
    inventory.m_List = &list;
    inventory.m_ItemButtonParent = list.content();
    // The note is a child of the list window and not of its content, since DisplayCategory
    // destroys the content's children on each tab change.
    auto& empty = Caption(Widget(world, "InventoryEmpty", &list.gameObject(), Stretch()),
                          "Nothing here yet.\nRuns through the dungeons fill your bag.", 54, palette::kPale);
    inventory.m_EmptyNote = &empty;

    // The pattern for a row, copied by DisplayCategory for each record. A part added here appears
    // in each row, but ItemButton has to hold a reference to it before it can fill it.
    eng::GameObject* entry = world.CreateTemplate("InventoryEntry");
    widgets::Placed(entry, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {960, 192}});
    Picture(entry, kMenuParchment, true);
    auto& button = entry->AddComponent<ItemButton>();
    eng::GameObject* entryIcon = world.CreateObject("EntryIcon", entry);
    widgets::Placed(entryIcon, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {150, 150}});
    button.m_IconImage = &Picture(entryIcon, eng::Color::White());
    eng::GameObject* entryName = world.CreateObject("EntryName", entry);
    // In a row 960 wide the name runs from 184 to 754, between the picture ending at 166 and the
    // count starting at 756.
    widgets::Placed(entryName, {{0, 0}, {1, 1}, {0, 0.5f}, {184, 0}, {-390, 0}});
    auto& nameText = Caption(entryName, "", 56, palette::kInk);
    nameText.alignment = eng::TextAnchor::MiddleLeft;
    button.m_ItemName = &nameText;
    eng::GameObject* count = world.CreateObject("EntryCount", entry);
    widgets::Placed(count, {{1, 0}, {1, 1}, {1, 0.5f}, {-24, 0}, {180, 0}});
    auto& countText = Caption(count, "", 58, palette::kInk);
    countText.alignment = eng::TextAnchor::MiddleRight;
    button.m_ItemCount = &countText;
    // Has no action yet: DisplayCategory gives each copy its own click.
    entry->AddComponent<eng::Button>();
    inventory.m_ItemButtonTemplate = entry;
    // Must stay last. Activating the screen runs OnEnable, and DisplayCategory places no entry
    // while the template or the parent is unset.
    screen->SetActive(true);
    return screen;
}

namespace {

// One count on the player card: its picture, the number large, what it is beneath. The label has room for two
// lines, so a long name wraps on the narrowest phone instead of spilling out of its tile.
constexpr float kStatTileHeight = 236;

// Returns the number's text, empty until someone fills it. The label takes 4 to 140 units from the
// tile's bottom and the number 140 to 232, so the two meet without overlapping. The texts start
// 140 units in even when there is no icon.
eng::Text& StatTile(eng::World& world, const std::string& name, eng::GameObject* card, eng::Vec2 at, float width,
                    const eng::Sprite* icon, const std::string& label) {
    eng::GameObject* tile = Widget(world, name, card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, at, {width, kStatTileHeight}});
    Picture(tile, kMenuWoodLight);
    if (icon)
        Picture(Widget(world, name + "Icon", tile, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {110, 110}}), icon,
                eng::Color::White());
    Caption(Widget(world, name + "Label", tile, {{0, 0}, {1, 0}, {0, 0}, {140, 4}, {-150, 136}}), label, 54,
            palette::kPale)
        .alignment = eng::TextAnchor::UpperLeft;
    auto& value = Caption(Widget(world, name + "Value", tile, {{0, 1}, {1, 1}, {0, 1}, {140, -4}, {-150, 92}}), "", 76,
                          palette::kGold);
    value.alignment = eng::TextAnchor::MiddleLeft;
    return value;
}

}  // namespace

// The player's card: the emblem and the name at the head, a tile for each count, what stamina means, the rename.
eng::GameObject* BuildPlayerScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    // Lays the card out by fixed offsets from its top, so changing the height of one part means
    // moving those beneath it.
    eng::GameObject* screen = Widget(world, "PlayerScreen", canvas, Stretch());
    Picture(screen, {0.13f, 0.08f, 0.05f, 1}, true);
    eng::GameObject* card =
        Widget(world, "PlayerCard", screen, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -96}, {960, 1606}});
    Picture(card, kMenuParchment);
    Picture(Widget(world, "PlayerCardBand", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 490}}), kMenuWood);
    if (const eng::Sprite* emblem = content.Picture("player_emblem"))
        Picture(Widget(world, "PlayerEmblem", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -28}, {250, 250}}), emblem,
                eng::Color::White());
    Caption(Widget(world, "PlayerCardTitle", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -280}, {0, 70}}),
            "Apprentice of the tower", 54, palette::kGold);
    auto& name = Caption(Widget(world, "PlayerCardName", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -352}, {-60, 120}}), "",
                         84, palette::kPale);
    // May be null. The screen is still built then, but its name, counts and details stay empty.
    GameUIManager* menus = GameUIManager::Instance();
    struct Tile {
        const char* name;
        eng::Vec2 at;
        float width;
        const char* picture;
        const char* label;
    };
    // The position in this table is the index in the manager's CardStats, so the order must match
    // what the manager writes there. Tiles 440 wide at -225 and 225 leave 10 units between them,
    // and rows 244 apart leave 8 under a height of 236. The last tile spans both columns: 440 + 10
    // + 440 = 890.
    const Tile tiles[] = {{"PlayerCrystals", {-225, -506}, 440, "crystal_icon", "Crystals"},
                          {"PlayerStamina", {225, -506}, 440, "tower_flame", "Stamina"},
                          {"PlayerAlterna", {-225, -750}, 440, "use_brewing", "Alterna"},
                          {"PlayerFragments", {225, -750}, 440, "map_fragment_icon", "Map fragments"},
                          {"PlayerDungeons", {0, -994}, 890, "use_journey", "Dungeons opened"}};
    // Sized by the manager's count and used to index `tiles`, so raising kCardStatCount needs
    // another row in the table.
    std::array<eng::Text*, GameUIManager::kCardStatCount> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = &StatTile(world, tiles[i].name, card, tiles[i].at, tiles[i].width,
                              content.Picture(tiles[i].picture), tiles[i].label);
    // Fits between the last tile, which ends 994 + 236 = 1230 units down, and the rename button,
    // whose top is at 1606 - 24 - 192 = 1390.
    auto& details =
        Caption(Widget(world, "PlayerCardDetails", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -1240}, {-120, 140}}), "", 54,
                palette::kInk);
    Control(world, "RenameButton", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 24}, {560, 192}}, "Change name", 58,
            {0.85f, 0.6f, 0.22f, 1}, palette::kInk, [ref = eng::Ref<GameUIManager>(menus)] {
                if (GameUIManager* m = ref.get()) m->OpenRename();
            });
    // The cloud's one button: it opens the sign-in panel, and says what that panel would do.
    auto& cloud = Control(world, "CloudButton", screen, {{0, 1}, {0, 1}, {0, 1}, {40, 0}, {420, 192}},
                          CloudPanel::ButtonLabel(), 54, kMenuParchment, palette::kInk, [w = &world] {
                              // The panel is searched for at each click, so the button also works
                              // if the panel is created after this screen.
                              if (CloudPanel* panel = CloudPanel::Find(*w)) panel->Open();
                          });
    // Hands the panel this button's caption, so that it can change the words later; ButtonLabel
    // gave only the first ones.
    if (CloudPanel* panel = CloudPanel::Find(world))
        panel->playerButtonLabel = cloud.gameObject().GetComponentInChildren<eng::Text>();
    // UpdateFromCloud comes after the assignments, because the manager can reach the new texts
    // only once it holds them.
    if (menus) {
        menus->CardName = &name;
        menus->CardDetails = &details;
        for (size_t i = 0; i < values.size(); ++i) menus->CardStats[i] = values[i];
        menus->UpdateFromCloud();
    }
    return screen;
}

// The player screen with the name dialog opened over it. The dialog is the one BuildRenamePanel
// made on its own canvas, so it is not a child of the returned screen. Without a manager this is
// just the player screen.
eng::GameObject* BuildRenameScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    eng::GameObject* screen = BuildPlayerScreen(world, canvas, content);
    if (GameUIManager* menus = GameUIManager::Instance()) menus->OpenRename();
    return screen;
}

}  // namespace towermenus
