/*
 * Assembles one dungeon run in the world's current scene and ties it to a DungeonManager. BuildRun
 * fills the RunTemplates cache once, then creates the manager and reads its timings and colours.
 * Small builders then each add one piece of interface and leave pointers to it in the manager's
 * fields. Buttons reach the manager through IfOwnerLives, so a click is tied to the manager's
 * life. Layout numbers are fixed here, while times, colours and many picture names come from
 * settings sections with a default. The settings must be read before the builders run, because the
 * fade overlay takes its colour from the manager.
 */
#include "game/scenes/RunBuilder.h"

#include <string>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/ContentEntry.h"
#include "game/catalogue/content/SettingsReader.h"
#include "game/dungeon/DungeonManager.h"
#include "game/dungeon/LootIcon.h"
#include "game/dungeon/RestEvent.h"
#include "game/fx/AudioManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/scenes/EventTemplates.h"
#include "game/ui/BannerMotion.h"
#include "game/ui/PanelGhost.h"
#include "game/ui/RunResultScreen.h"
#include "game/ui/SlideIn.h"
#include "game/ui/WidgetParts.h"
#include "game/ui/settings/ElementMark.h"
#include "game/ui/settings/MuteCaption.h"
#include "game/ui/settings/SettingsScreen.h"

namespace {

using widgets::Caption;
using widgets::Centre;
using widgets::Picture;
using widgets::Place;
using widgets::Stretch;

// Templates and scene objects are built the same way; only the creation call differs.
class Maker {
public:
    Maker(eng::World& world, bool templates) : world_(world), templates_(templates) {}
    eng::GameObject* Object(const std::string& name, eng::GameObject* parent = nullptr) const {
        // Every object a Maker creates passes through here, so one Maker cannot mix the two kinds.
        // A tree of templates and a tree of scene objects need two Makers.
        return templates_ ? world_.CreateTemplate(name, parent) : world_.CreateObject(name, parent);
    }
    // The Place literals in this file read as lower anchor, upper anchor, pivot, position and
    // size. Where the two anchors differ on an axis, the size is added to the stretched extent, so
    // -24 there means 12 units in from each side.
    eng::GameObject* Widget(const std::string& name, eng::GameObject* parent, const Place& p) const {
        return widgets::Placed(Object(name, parent), p);
    }
    // The order decides which canvas lies on top. The orders used here are 15 for the rest room,
    // 20 for the run's controls, 100 for the fade and 110 for the result, so a new canvas has to
    // fit between these.
    eng::GameObject* Canvas(const std::string& name, int order, eng::GameObject* parent = nullptr) const {
        eng::GameObject* root = Object(name, parent);
        root->AddComponent<eng::RectTransform>().StretchToParent();
        widgets::PortraitCanvas(root, order);
        return root;
    }

private:
    eng::World& world_;
    bool templates_;
};

// A picture named at `key`, or by `fallback` when the settings name none; an unknown name is reported.
const eng::Sprite* PictureAt(ContentEntry& section, const char* key, const std::string& fallback) {
    // The fallback goes through the same lookup as a configured name, so a missing default picture
    // is reported too, under the same key.
    return section.PictureNamed(section.Text(key, fallback), key);
}

// A press-button with a caption; large enough for a thumb.
eng::Button& Control(const Maker& m, const std::string& name, eng::GameObject* parent, const Place& place,
                     const std::string& caption, eng::Color backing) {
    // The backing image and the button share one object, and the caption is a stretched child
    // named after it: "CloseLoot" gets "CloseLootText". With no picture the backing is a flat
    // colour.
    eng::GameObject* obj = m.Widget(name, parent, place);
    Picture(obj, nullptr, backing, true);
    auto& button = obj->AddComponent<eng::Button>();
    Caption(m.Widget(name + "Text", obj, Stretch()), caption, 56);
    return button;
}

// Besides backing the panels, this colour stands in for the ribbon when "stage_banner" has no
// picture. A picture that is found gets a white tint instead, which leaves its own colours
// unchanged.
const eng::Color kPanel{0.07f, 0.06f, 0.12f, 0.92f};
const eng::Color kControl{0.28f, 0.2f, 0.45f, 1.0f};
const eng::Color kRunGold{1.0f, 0.86f, 0.55f, 1.0f};

// The stage banner's animation: it slides in on "Intro", rests, and leaves on "Outro".
std::shared_ptr<eng::AnimatorController> BannerController() {
    // The last field of a state names the one that follows when its clip ends; empty means it
    // loops until a trigger moves it on. So the "Intro" trigger gives 0.3 s of Intro and then
    // Shown for as long as needed, and "Outro" gives 0.3 s of Outro and then Hidden again.
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "Stage Banner";
    c->defaultState = "Hidden";
    c->states.push_back({"Hidden", {"banner_hidden", 1, true, {}}, ""});
    c->states.push_back({"Intro", {"banner_intro", 0.3f, false, {}}, "Shown"});
    c->states.push_back({"Shown", {"banner_shown", 1, true, {}}, ""});
    c->states.push_back({"Outro", {"banner_outro", 0.3f, false, {}}, "Hidden"});
    c->transitions.push_back({"Intro", "Intro", {}});
    c->transitions.push_back({"Outro", "Outro", {}});
    return c;
}

// Needs run.ClearScreen already read from the settings, since both the image's first colour and
// whether it starts active are taken from it.
void BuildOverlay(const Maker& m, DungeonManager& run) {
    eng::GameObject* canvas = m.Canvas("Fade Canvas", 100);
    eng::GameObject* fade = m.Widget("FadeScreen", canvas, Stretch());
    run.FadeScreen = &Picture(fade, nullptr, run.ClearScreen);
    // A fully clear overlay starts switched off, so no invisible full-screen image lies over the
    // run. With an alpha of 0 it is inactive, with 0.2 it is active from the start.
    fade->SetActive(run.ClearScreen.a > 0);
}

void BuildBanner(const Maker& m, const ContentDatabase& content, eng::GameObject* canvas, DungeonManager& run) {
    eng::GameObject* banner =
        m.Widget("StageBanner", canvas, widgets::InSafeArea({{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -240}, {860, 200}}));
    const eng::Sprite* ribbon = content.Picture("stage_banner");
    Picture(banner, ribbon, ribbon ? eng::Color::White() : kPanel);
    // The caption has no size of its own and follows the banner through its anchors: 0.15 to 0.85
    // of 860 is 602 wide, and 0.2 to 0.85 of 200 is 130 high. Resizing the banner resizes the text
    // area with it.
    run.m_RoomCountText =
        &Caption(m.Widget("StageCaption", banner, {{0.15f, 0.2f}, {0.85f, 0.85f}, {0.5f, 0.5f}, {}, {}}), "Stage 1", 64,
                 kRunGold);
    banner->AddComponent<eng::Animator>().controller = BannerController();
    banner->AddComponent<BannerMotion>();
    // The banner starts inactive and the manager holds the object itself, so showing it means
    // activating it before its "Intro" trigger can be of use.
    banner->SetActive(false);
    run.m_RoomCountObject = banner;
}

void BuildLootPanel(const Maker& m, const ContentDatabase& content, eng::GameObject* canvas, DungeonManager& run) {
    SettingsReader settings(content);
    ContentEntry loot = settings.Section("loot");
    // The manager's own initial value is passed as the default, so a settings section without this
    // key leaves the time as it was.
    run.m_ChestWaitTime = loot.Bounded("ChestWaitTime", run.m_ChestWaitTime);
    run.m_LootDisplayTime = loot.Bounded("LootDisplayTime", run.m_LootDisplayTime);

    eng::GameObject* panel =
        m.Widget("LootPanel", canvas, widgets::InSafeArea({{0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 820}}));
    Picture(panel, nullptr, kPanel, true);
    Caption(m.Widget("LootTitle", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {0, 80}}), "Loot", 56, kRunGold);
    // The row is sized for three entries of the loot template: 3 x 290 plus 2 gaps of 20 is 910,
    // within 936. A fourth would need 1220. The height of 450 leaves 10 over the entry's 440, so
    // the template and this row have to change together.
    eng::GameObject* entries = m.Widget("LootEntries", panel, {{0, 1}, {0, 1}, {0, 1}, {24, -116}, {936, 450}});
    entries->AddComponent<eng::HorizontalLayoutGroup>().spacing = 20;
    run.m_LootParent = entries;

    eng::Button& close =
        Control(m, "CloseLoot", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {440, 192}}, "Continue", kControl);
    // The listener can outlive the panel, so it keeps a reference that yields null once the panel
    // is gone, not a raw pointer.
    eng::ObjRef panelRef(panel);
    close.onClick.AddListener(IfOwnerLives(&run, [panelRef](DungeonManager& d) {
        if (eng::GameObject* p = panelRef.get()) {
            // Called before the panel is switched off, so that it is handed a panel that is still
            // active.
            PanelGhost::Leave(*p);
            p->SetActive(false);
        }
        // Stands outside the panel check: the run moves on even if the panel no longer exists.
        d.SkipRoom();
    }));
    panel->SetActive(false);
    run.m_LootDisplay = panel;
}

// One loot entry: rarity frame, tinted backing, backing picture, the thing, its use, and its name beneath.
eng::GameObject* LootEntryTemplate(const ContentDatabase& content, eng::World& world) {
    SettingsReader settings(content);
    ContentEntry loot = settings.Section("loot");
    // The loot entry is a template, so its whole tree goes through a Maker of the template kind.
    Maker tm(world, true);
    // The height of 440 holds a square frame of 290 at the top and a name of 140 at the bottom,
    // with 10 between them.
    eng::GameObject* entry = tm.Widget("LootEntry", nullptr, {{0, 1}, {0, 1}, {0, 1}, {}, {290, 440}});
    auto& icon = entry->AddComponent<LootIcon>();
    eng::GameObject* frame = tm.Widget("Frame", entry, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 290}});
    icon.Backgrounds.push_back(&Picture(frame, content.Picture("item_backing"), eng::Color::White()));
    // Frame's children are created from back to front: tint, backing, main picture, use icon,
    // element mark. The inset of -24 makes this one 266 wide, so 12 units of the frame's border
    // stay visible on each side.
    icon.SpellshardColourBackground = &Picture(tm.Widget("Tint", frame, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-24, -24}}),
                                               nullptr, eng::Color::White());
    icon.BackgroundIcon = &Picture(tm.Widget("Backing", frame, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-24, -24}}), nullptr,
                                   eng::Color::White());
    icon.MainIcon = &Picture(tm.Widget("Main", frame, Centre({0, 0}, {200, 200})), nullptr, eng::Color::White());
    icon.UseIcon =
        &Picture(tm.Widget("Use", frame, {{1, 0}, {1, 0}, {1, 0}, {-8, 8}, {80, 80}}), nullptr, eng::Color::White());
    icon.Mark = &ElementMark::Attach(tm.Widget("ElementMark", frame, {{0, 1}, {0, 1}, {0, 1}, {14, -14}, {76, 76}}));
    icon.Name = &Caption(tm.Widget("Name", entry, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 140}}), "", 54);
    // Fixed here, unlike the four rarity colours below, which the "loot" section may override and
    // which otherwise keep the component's own values.
    icon.NonSpellshardColour = {0.16f, 0.13f, 0.22f, 1};
    icon.PotionRarityColour = loot.Colour("PotionRarityColour", icon.PotionRarityColour);
    icon.MapFragmentRarityColour = loot.Colour("MapFragmentRarityColour", icon.MapFragmentRarityColour);
    icon.RecipeRarityColour = loot.Colour("RecipeRarityColour", icon.RecipeRarityColour);
    icon.CrystalRarityColour = loot.Colour("CrystalRarityColour", icon.CrystalRarityColour);
    // These four pictures can be renamed in the "loot" section. The transparent one further down
    // is looked up by a fixed name.
    icon.CrystalIcon = PictureAt(loot, "CrystalIcon", "crystal_icon");
    icon.ShopUseIcon = PictureAt(loot, "ShopUseIcon", "use_shop");
    icon.MapIcon = PictureAt(loot, "MapIcon", "map_fragment_icon");
    icon.JourneyUseIcon = PictureAt(loot, "JourneyUseIcon", "use_journey");
    icon.TransparentSprite = content.Picture("transparent");
    return entry;
}

// A round picture button for a top corner of the safe area: out of the playfield, still a full thumb's size.
eng::Button& CornerIcon(const Maker& m, const std::string& name, eng::GameObject* canvas, bool left,
                        const eng::Sprite* picture) {
    // The same value serves as both anchors and the pivot, so the button's own edge touches the
    // side of the safe area: 0 puts its left edge on the left, 1 its right edge on the right. No
    // offset is needed for either corner.
    const float side = left ? 0.0f : 1.0f;
    eng::GameObject* obj =
        m.Widget(name, canvas, widgets::InSafeArea({{side, 1}, {side, 1}, {side, 1}, {0, 0}, {192, 192}}));
    Picture(obj, picture, picture ? eng::Color::White() : kControl, true);
    return obj->AddComponent<eng::Button>();
}

void BuildExit(const Maker& m, const ContentDatabase& content, eng::GameObject* canvas, DungeonManager& run) {
    eng::Button& exit = CornerIcon(m, "ExitButton", canvas, false, content.Picture("icon_leave"));
    // The button only asks. Leaving itself hangs on the confirm button of the leave panel, which
    // has its own listener.
    exit.onClick.AddListener(IfOwnerLives(&run, &DungeonManager::AskLeave));
    run.m_ExitButton = &exit.gameObject();
}

// The question before leaving; its dim backing keeps the finger off the battle behind it.
void BuildLeaveQuestion(const Maker& m, eng::GameObject* canvas, DungeonManager& run) {
    eng::GameObject* question = m.Widget("LeavePanel", canvas, Stretch());
    Picture(question, nullptr, {0, 0, 0, 0.6f}, true);
    // The card is a child of the full-screen dimming, so switching the question off removes both
    // at once.
    eng::GameObject* card = m.Widget("LeaveCard", question, Centre({0, 0}, {960, 640}));
    Picture(card, nullptr, kPanel, true);
    card->AddComponent<SlideIn>().offset = {0, -120};
    Caption(m.Widget("LeaveTitle", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-60, 90}}), "Leave the dungeon?", 60,
            kRunGold);
    Caption(m.Widget("LeaveLine", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {-60, 260}}),
            "What you have won so far is kept. The stamina this run cost is not given back.", 54);
    // Two buttons of 420 with margins of 40 leave a gap of 40 in the card's 960. Their tops stand
    // 232 above the card's foot, 28 below the end of the text, so a longer message needs a taller
    // card.
    Control(m, "ConfirmLeave", card, {{0, 0}, {0, 0}, {0, 0}, {40, 40}, {420, 192}}, "Leave", kControl)
        .onClick.AddListener(IfOwnerLives(&run, &DungeonManager::ConfirmLeave));
    Control(m, "StayInRun", card, {{1, 0}, {1, 0}, {1, 0}, {-40, 40}, {420, 192}}, "Stay", kControl)
        .onClick.AddListener(IfOwnerLives(&run, &DungeonManager::CancelLeave));
    question->SetActive(false);
    run.m_LeavePanel = question;
}

// The screen after the run, above the fade overlay: the screen behind it is black or fading.
// The end of a run: the title on the stage's ribbon over the dimmed room, then what was kept and what was lost,
// each on a card of its own.
void BuildResultScreen(const Maker& m, const ContentDatabase& content, DungeonManager& run) {
    eng::GameObject* canvas = m.Canvas("Result Canvas", 110);
    // The component sits on the canvas, which stays active, and not on the panel, which starts
    // switched off below.
    auto& screen = canvas->AddComponent<RunResultScreen>();
    eng::GameObject* panel = m.Widget("ResultPanel", canvas, Stretch());
    Picture(panel, nullptr, {0.03f, 0.02f, 0.06f, 0.86f}, true);
    panel->AddComponent<SlideIn>().offset = {0, -120};
    // The panel's dark backing stretches over the whole screen while its children are kept inside
    // the safe area.
    panel->GetComponent<eng::RectTransform>()->safeAreaForChildren = true;
    eng::GameObject* ribbon =
        m.Widget("ResultRibbon", panel, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -110}, {1000, 210}});
    const eng::Sprite* ribbonPicture = content.Picture("stage_banner");
    Picture(ribbon, ribbonPicture, ribbonPicture ? eng::Color::White() : kPanel);
    screen.m_Title = &Caption(m.Widget("ResultTitle", ribbon, {{0.09f, 0.15f}, {0.91f, 0.88f}, {0.5f, 0.5f}, {}, {}}),
                              "", 72, kRunGold);
    screen.m_Progress =
        &Caption(m.Widget("ResultProgress", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -330}, {-40, 120}}), "", 54);
    const eng::Color card{0.13f, 0.1f, 0.18f, 0.96f};
    // The blocks are placed by hand from the top: ribbon 110 to 320, progress 330 to 450, this
    // card 470 to 990, the lost card 1020 to 1380. Making one taller means moving those beneath
    // it.
    eng::GameObject* wonCard = m.Widget("ResultWonCard", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -470}, {-60, 520}});
    Picture(wonCard, nullptr, card);
    Caption(m.Widget("ResultWonTitle", wonCard, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 80}}), "Won and kept", 60,
            kRunGold);
    screen.m_Won = &Caption(m.Widget("ResultWon", wonCard, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -110}, {-60, 390}}), "", 54);
    // The text can run to many lines, so it hangs from the top of its area, directly under the
    // card's title.
    screen.m_Won->alignment = eng::TextAnchor::UpperCenter;
    eng::GameObject* lostCard = m.Widget("ResultLostCard", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -1020}, {-60, 360}});
    Picture(lostCard, nullptr, card);
    Caption(m.Widget("ResultLostTitle", lostCard, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 80}}), "Lost", 60,
            kRunGold);
    screen.m_Lost =
        &Caption(m.Widget("ResultLost", lostCard, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -110}, {-60, 230}}), "", 54);
    screen.m_Lost->alignment = eng::TextAnchor::UpperCenter;
    Control(m, "ReturnToTower", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {640, 192}}, "Back to the Tower",
            kControl)
        .onClick.AddListener(IfOwnerLives(&run, &DungeonManager::ReturnToTower));
    panel->SetActive(false);
    screen.m_Panel = panel;
    // The manager gets the component rather than the panel. The panel, title and text fields above
    // are what that component works with, so they are set before it is handed over.
    run.m_ResultScreen = &screen;
}

// The sound switch, across from the exit: the setting lives in the save, so every scene starts with it.
void BuildSoundSwitch(const Maker& m, const ContentDatabase& content, eng::GameObject* canvas) {
    const eng::Sprite* on = content.Picture("icon_sound_on");
    const eng::Sprite* off = content.Picture("icon_sound_off");
    // Captures both pictures by value, because a copy of this lambda lives on in the click
    // listener after the function has returned.
    auto picture = [on, off] { return AudioManager::Muted() ? off : on; };
    eng::Button& toggle = CornerIcon(m, "SoundButton", canvas, true, picture());
    // The listener and MuteCaption share this one reference to the icon's image, so both change
    // the same picture.
    eng::Ref<eng::Image> icon(toggle.gameObject().GetComponent<eng::Image>());
    // The pause's Sound row turns the same mute; the icon follows whichever changed it.
    auto& follow = toggle.gameObject().AddComponent<MuteCaption>();
    follow.icon = icon;
    follow.iconOn = on;
    follow.iconOff = off;
    toggle.onClick.AddListener([icon, picture] {
        // The mute is switched before the picture is chosen, since picture() reads the state as it
        // is at that moment. Without an AudioManager nothing is switched and the icon is just set
        // again from Muted().
        if (AudioManager* audio = AudioManager::Instance()) audio->ToggleMute();
        widgets::SetSprite(icon, picture());
    });
}

// The pause, under the sound switch: it holds the battle under the same settings the tower's gear opens.
void BuildPause(eng::World& world, const Maker& m, eng::GameObject* canvas, DungeonManager& run) {
    // The offset of -216 is the sound button's height of 192 plus a gap of 24. If the corner icons
    // change size, this has to follow.
    Control(m, "PauseButton", canvas, widgets::InSafeArea({{0, 1}, {0, 1}, {0, 1}, {0, -216}, {192, 192}}), "Pause",
            kControl)
        .onClick.AddListener(IfOwnerLives(&run, &DungeonManager::PauseBattle));
    // The pause panel is built by SettingsScreen straight from the world, without the Maker. The
    // callback it receives resumes the battle through the same owner guard as the buttons.
    run.m_PausePanel = SettingsScreen::BuildPause(world, canvas, IfOwnerLives(&run, &DungeonManager::ResumeBattle));
}

// A chest arrives bursting open, then rests: the drawing poses its body by these states.
std::shared_ptr<eng::AnimatorController> ChestController() {
    // There are no triggers: Open is the default state, so a chest starts with it, plays its 0.6 s
    // once and passes to Idle, which loops every 2.4 s.
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "Chest";
    c->defaultState = "Open";
    c->states.push_back({"Open", {"chest_open", 0.6f, false, {}}, "Idle"});
    c->states.push_back({"Idle", {"chest_idle", 2.4f, true, {}}, ""});
    return c;
}

eng::ParticleSystem& ChestEffect(eng::World& world, eng::GameObject& root, const char* name,
                                 const EffectDefinition& fx) {
    // The particles get an object of their own under the chest's root, so the effect's offset
    // moves them without moving the body.
    auto& ps = world.CreateTemplate(name, &root)->AddComponent<eng::ParticleSystem>();
    ps.transform().localPosition = fx.offset;
    ps.duration = fx.duration;
    ps.startLifetime = fx.startLifetime;
    ps.startSpeed = fx.startSpeed;
    ps.startSize = fx.startSize;
    ps.startColor = fx.startColor;
    // The particle system has no burst of its own: a burst is spread over the effect's showing instead.
    ps.emissionRate = fx.emissionRate;
    // The burst is added to the steady rate: a burst of 30 over 0.5 s adds 60 a second, so a rate
    // of 10 becomes 70. The duration check prevents a division by zero; with a duration of 0 the
    // burst is left out.
    if (fx.burst > 0 && fx.duration > 0) ps.emissionRate += static_cast<float>(fx.burst) / fx.duration;
    ps.maxParticles = fx.maxParticles;
    ps.looping = fx.looping;
    ps.look = fx.look;
    return ps;
}

// The chests stand where the event stood; each kind has its own picture, sparkle and opening sound.
eng::GameObject* Chest(const ContentDatabase& content, eng::World& world, const std::string& name,
                       const std::string& picture, eng::Color colour) {
    // The effect and sound names below are read from the "loot" section for whichever chest is
    // built, so a change there reaches all five. What differs by kind is the object's name, the
    // picture and the colour.
    SettingsReader settings(content);
    ContentEntry loot = settings.Section("loot");
    eng::GameObject* root = world.CreateTemplate(name);
    eng::GameObject* body = world.CreateTemplate("Body", root);
    // The height of 0.4 is half the vertical scale of 0.8, so a unit shape centred on its origin
    // stands with its foot level with the root.
    body->transform().localPosition = {0, 0.4f, 0};
    body->transform().localScale = {0.9f, 0.8f, 0.9f};
    auto& renderer = body->AddComponent<eng::MeshRenderer>();
    renderer.look = picture;
    // Each chest makes its own material, so colouring one does not touch another, not even where
    // two share a picture.
    auto material = std::make_shared<eng::Material>();
    material->name = picture;
    material->SetColor(colour);
    renderer.SetSharedMaterial(std::move(material));
    body->AddComponent<eng::Animator>().controller = ChestController();
    // An effect name the content does not know gives null, and the chest is then built without
    // that effect.
    if (const EffectDefinition* fx = content.Effect(loot.Text("chestEffect", "fx_chest_sparkle")))
        ChestEffect(world, *root, "Sparkle", *fx);
    if (const EffectDefinition* fx = content.Effect(loot.Text("chestBurst", "fx_chest_burst")))
        ChestEffect(world, *root, "Burst", *fx);
    auto& sound = world.CreateTemplate("Open", root)->AddComponent<eng::AudioSource>();
    sound.clip = content.Sound(loot.Text("chestSound", "sfx_chest_open"));
    // No call is needed to sound the chest: the source starts by itself when the object comes to
    // life.
    sound.playOnAwake = true;
    return root;
}

// The rest room: a night sky with the moon placed by the roll, the room's own health bar, the question whether
// to watch an advertisement, and the move-on control.
eng::GameObject* RestTemplate(const ContentDatabase& content, eng::World& world) {
    Maker m(world, true);
    eng::GameObject* root = world.CreateTemplate("Rest Event");
    auto& rest = root->AddComponent<RestEvent>();
    SettingsReader settings(content);
    ContentEntry restSettings = settings.Section("rest");
    // As with the loot times, RestEvent's own initial values are the defaults for these settings.
    rest.MinHealing = restSettings.Bounded("MinHealing", rest.MinHealing);
    rest.MaxHealing = restSettings.Bounded("MaxHealing", rest.MaxHealing);
    rest.m_WaitBeforeAd = restSettings.Bounded("WaitBeforeAd", rest.m_WaitBeforeAd);
    rest.m_ShowHealingTime = restSettings.Bounded("ShowHealingTime", rest.m_ShowHealingTime);
    rest.NewSkybox = restSettings.Text("Skybox", "sky_rest");

    // Order 15 puts the room under the run's canvas at 20, so the exit, sound and pause buttons
    // and the loot panel stay on top of it.
    eng::GameObject* canvas = m.Canvas("Rest Canvas", 15, root);
    rest.m_canvas = canvas->GetComponent<eng::Canvas>();

    // The moon's track across the upper sky: no healing on the left, MaxHealing on the right.
    eng::GameObject* sky =
        m.Widget("MoonTrack", canvas, widgets::InSafeArea({{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -300}, {860, 260}}));
    // The two markers are empty points that hold the ends of the moon's path. They are children of
    // the same track as the moon, so their positions can be compared with its own directly.
    rest.MinHealingPos =
        m.Widget("MinHealingPos", sky, Centre({-380, 0}, {10, 10}))->GetComponent<eng::RectTransform>();
    rest.MaxHealingPos = m.Widget("MaxHealingPos", sky, Centre({380, 0}, {10, 10}))->GetComponent<eng::RectTransform>();
    // The moon starts exactly on the left marker at -380. Moving that marker without this number
    // would make the moon begin off its path.
    eng::GameObject* moon = m.Widget("DarkMoon", sky, Centre({-380, 0}, {170, 170}));
    Picture(moon, PictureAt(restSettings, "MoonPicture", "rest_moon"), {0.95f, 0.93f, 0.8f, 1});
    rest.DarkMoon = moon->GetComponent<eng::RectTransform>();

    // Both clear of the room's health bar at the left edge (and as far in from the right, to stay centred).
    Caption(m.Widget("RestTitle", canvas, widgets::InSafeArea({{0, 1}, {1, 1}, {0.5f, 1}, {0, -580}, {-280, 100}})),
            "A Quiet Rest", 64, kRunGold);
    Caption(m.Widget("RestLine", canvas, widgets::InSafeArea({{0, 1}, {1, 1}, {0.5f, 1}, {0, -690}, {-280, 210}})),
            "The further the moon has travelled, the deeper your rest.", 54);

    // The room's own health bar, where the HUD keeps its own; the fill covers its backing, so the bar's
    // pivot (set with the fill, as on the HUD) never moves it.
    eng::GameObject* barBack = m.Widget("RestHealthBack", canvas,
                                        widgets::InSafeArea({{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {55, 20}, {90, 460}}));
    Picture(barBack, nullptr, {0.1f, 0.05f, 0.08f, 0.85f});
    // The -16 insets the fill by 8 on each side of the 90 x 460 backing, which leaves 74 x 444.
    eng::GameObject* bar = m.Widget("RestHealthFill", barBack, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16}});
    auto& fill = Picture(bar, nullptr, {0.88f, 0.19f, 0.29f, 1});
    // The bar is filled from the bottom up by a fill amount, so its rectangle keeps its size at
    // any health.
    fill.fillMethod = eng::Image::FillMethod::Vertical;
    fill.fillOrigin = eng::Image::OriginBottom;
    rest.m_HealthFill = &fill;
    // Hangs from the backing, not the fill, and starts at the foot of the bar. At 110 wide it
    // stands out 10 on each side of the backing.
    eng::GameObject* end = m.Widget("RestHealthEnd", barBack, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {}, {110, 20}});
    Picture(end, nullptr, {1, 0.85f, 0.85f, 1});
    rest.m_HealthBarEnd = end->GetComponent<eng::RectTransform>();

    auto& glow = m.Object("HealthBarEffect", bar)->AddComponent<eng::ParticleSystem>();
    // The object stays active here, so this flag is what keeps the glow still until something
    // plays it.
    glow.playOnAwake = false;
    glow.looping = true;
    glow.look = "mote";
    glow.startColor = {1, 0.6f, 0.7f, 1};
    rest.m_HealthBarEffect = &glow;
    // Hangs from the room's root and not from the canvas, so its position is in world units, one
    // above the root.
    eng::GameObject* heal = m.Object("GreaterHealParticle", root);
    heal->transform().localPosition = {0, 1, 0};
    auto& healPs = heal->AddComponent<eng::ParticleSystem>();
    healPs.looping = true;
    healPs.look = "spark";
    healPs.startColor = {0.55f, 1, 0.6f, 1};
    healPs.emissionRate = 30;
    // Play-on-awake is not turned off for this system as it is for the glow. Being inactive is
    // what holds it back, and activating the object shows it.
    heal->SetActive(false);
    rest.GreaterHealParticle = heal;

    // The offset of 232 clears the move-on button, which stands 20 from the bottom and is 192
    // high, ending at 212.
    eng::GameObject* question = m.Widget("AdQuestionPanel", canvas,
                                         widgets::InSafeArea({{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 232}, {960, 480}}));
    Picture(question, nullptr, kPanel, true);
    Caption(m.Widget("AdQuestion", question, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-60, 200}}),
            "Watch a short advertisement to rest once more?", 54);
    // This button, the one beside it and the move-on button get no listener here; the builder
    // hands RestEvent just the question panel and the move-on object.
    Control(m, "AcceptAd", question, {{0, 0}, {0, 0}, {0, 0}, {40, 30}, {420, 192}}, "Watch", kControl);
    Control(m, "DeclineAd", question, {{1, 0}, {1, 0}, {1, 0}, {-40, 30}, {420, 192}}, "No thanks", kControl);
    question->SetActive(false);
    rest.AdQuestionPanel = question;

    eng::Button& moveOn =
        Control(m, "MoveOnButton", canvas, widgets::InSafeArea({{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {480, 192}}),
                "Move on", kControl);
    moveOn.gameObject().SetActive(false);
    rest.MoveOnButton = &moveOn.gameObject();
    return root;
}

}  // namespace

// Call it with the target scene current. The cache and the EventTemplates must belong to the same
// world, since the templates are created in that world and the manager keeps pointers to them.
DungeonManager* BuildRun(eng::World& world, const ContentDatabase& content, EventTemplates& templates,
                         RunTemplates& cache) {
    // The rest template alone tells whether the cache is filled, so everything in this block is
    // built together. A template added to the cache belongs inside it, or later runs would build
    // it again.
    if (!cache.rest) {
        cache.rest = RestTemplate(content, world);
        cache.lootEntry = LootEntryTemplate(content, world);
        cache.chests[0] = Chest(content, world, "Basic Chest", "chest_basic", {0.75f, 0.55f, 0.35f, 1});
        cache.chests[1] = Chest(content, world, "Special Chest", "chest_special", {0.55f, 0.7f, 1.0f, 1});
        // Looks just like the special chest but is a template of its own, since the manager keeps
        // a separate field for it.
        cache.chests[2] = Chest(content, world, "In-place Chest", "chest_special", {0.55f, 0.7f, 1.0f, 1});
        cache.chests[3] = Chest(content, world, "Boss Chest", "chest_boss", {1.0f, 0.45f, 0.35f, 1});
        cache.chests[4] = Chest(content, world, "Completion Chest", "chest_completion", {1.0f, 0.84f, 0.4f, 1});
    }
    Maker m(world, false);
    eng::GameObject* root = m.Object("DungeonManager");
    auto& run = root->AddComponent<DungeonManager>();
    SettingsReader settings(content);
    ContentEntry timing = settings.Section("run");
    // These reads come before the builders on purpose: BuildOverlay uses ClearScreen at once, and
    // reading it later would leave the overlay with the default colour.
    run.FadeTime = timing.Bounded("FadeTime", run.FadeTime);
    run.FailFadeTime = timing.Bounded("FailFadeTime", run.FailFadeTime);
    run.m_ClearEnemyTime = timing.Bounded("ClearEnemyTime", run.m_ClearEnemyTime);
    run.BossAltarOutroTime = timing.Bounded("BossAltarOutroTime", run.BossAltarOutroTime);
    run.ClearScreen = timing.Colour("ClearScreen", run.ClearScreen);
    run.BlackScreen = timing.Colour("BlackScreen", run.BlackScreen);

    // The order of these calls does not decide what covers what between canvases; their sorting
    // orders do. The builders that share the run canvas add their pieces to it in this order.
    BuildOverlay(m, run);
    eng::GameObject* canvas = m.Canvas("Run Canvas", 20);
    BuildBanner(m, content, canvas, run);
    BuildLootPanel(m, content, canvas, run);
    BuildExit(m, content, canvas, run);
    BuildSoundSwitch(m, content, canvas);
    BuildLeaveQuestion(m, canvas, run);
    BuildPause(world, m, canvas, run);
    BuildResultScreen(m, content, run);

    run.BossEventTemplate = templates.Altar();
    run.RestEventTemplate = cache.rest;
    run.m_LootTemplate = cache.lootEntry;
    // The index is the sole link between a chest and its role: 0 basic, 1 special, 2 in-place, 3
    // boss, 4 completion. It has to match the order in which the cache was filled.
    run.m_BaseChestTemplate = cache.chests[0];
    run.m_SpecialChestTemplate = cache.chests[1];
    run.m_InPlaceChestTemplate = cache.chests[2];
    run.m_BossChestTemplate = cache.chests[3];
    run.m_CompletionChestTemplate = cache.chests[4];

    // Two steps: the "tutorials" section gives the tutorial's name under "Battle", or "battle"
    // when it names none, and the content is then asked for that tutorial.
    run.m_TutorialData = content.Tutorial(settings.Section("tutorials").Text("Battle", "battle"));

    // The controller reads the profile's choice again when it starts; the set's rooms need their templates first.
    if (PlayerDataManager* profile = PlayerDataManager::Instance())
        if (profile->SelectedDungeonSet) templates.FillDungeonSet(*profile->SelectedDungeonSet);
    // The manager is a component of an object in the scene, so the caller does not own it and must
    // not delete it. Without a profile or a selected set the run is still returned, with no set
    // filled.
    return &run;
}
