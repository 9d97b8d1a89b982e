#include "game/ui/hud/HudBuilder.h"

#include <string>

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
#include "game/ui/WidgetParts.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/NumberPop.h"
#include "game/ui/hud/PotionTimer.h"
#include "game/ui/settings/ElementMark.h"
#include "game/ui/settings/LeftHandLayout.h"

namespace {

using widgets::Caption;
using widgets::Picture;
using widgets::Place;
using widgets::Stretch;
using widgets::Widget;

eng::ParticleSystem& Sparks(eng::World& world, const std::string& name, eng::GameObject* parent, bool loop) {
    eng::GameObject* obj = world.CreateObject(name, parent);
    auto& ps = obj->AddComponent<eng::ParticleSystem>();
    ps.looping = loop;
    ps.playOnAwake = false;
    ps.duration = loop ? 1.0f : 0.3f;
    ps.startLifetime = 0.6f;
    ps.startSpeed = 0.8f;
    ps.startSize = 0.08f;
    ps.emissionRate = loop ? 20.0f : 40.0f;
    ps.maxParticles = 128;  // the death burst emits 100 at once
    ps.startColor = {1.0f, 0.35f, 0.3f, 1.0f};
    ps.look = "spark";
    return ps;
}

// Thumb-sized slots along the bottom of the safe area: spells with their names under them, the potion belt above.
// The stack stays in the lower third of a 16:9 screen, under where runes are drawn.
constexpr float kSpellSlot = 200;
constexpr float kSpellCaption = 132;  // two lines of a spell's name
constexpr float kPotionSlot = 192;
constexpr float kPotionCaption = 66;
// The two bars rise from above the slots; the top corners keep room for the run's sound and leave controls.
constexpr float kBarsFrom = kSpellCaption + 6 + kSpellSlot + 8 + kPotionCaption + kPotionSlot + 24;
// Room left at each end of the enemy bar for the round sound and leave buttons in the top corners.
constexpr float kCornerClearance = 216;
// The effect timers' row starts this far below the top of the safe area: under the enemy's name, the room's skip
// control and the run's stage banner, and clear of the corner column (sound, then pause down to 408).
constexpr float kTimersFrom = 456;

const eng::Color kCapColour{0.78f, 0.58f, 0.3f, 1};  // the bronze of the bars' caps
const eng::Color kFrameColour{0.07f, 0.04f, 0.08f, 0.88f};

const eng::Sprite* PictureOf(const ContentDatabase* content, const std::string& name) {
    return content ? content->Picture(name) : nullptr;
}

// A bronze cap across one end of a bar's frame, a little wider than the frame so it reads as holding it.
void Cap(eng::World& w, const std::string& name, eng::GameObject* frame, bool top) {
    const float y = top ? 1.0f : 0.0f;
    eng::GameObject* cap = Widget(w, name, frame, {{0.5f, y}, {0.5f, y}, {0.5f, 0.5f}, {0, 0}, {100, 30}});
    Picture(cap, kCapColour);
}

void BuildHealthBar(eng::World& w, eng::GameObject* root, HUD& hud) {
    // Player health: a framed vertical bar up the left edge; the fill drains from its top and never leaves it.
    eng::GameObject* frame = Widget(w, "PlayerHealthFrame", root,
                                    widgets::InSafeArea({{0, 0}, {0, 0}, {0.5f, 0}, {50, kBarsFrom}, {72, 800}}));
    Picture(frame, kFrameColour);
    eng::GameObject* health = Widget(w, "PlayerHealthBar", frame, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-18, -18}});
    auto& healthImg = Picture(health, {0.85f, 0.12f, 0.15f, 1});
    healthImg.fillMethod = eng::Image::FillMethod::Vertical;
    healthImg.fillOrigin = eng::Image::OriginBottom;
    hud.playerHealthBar = &healthImg;
    Cap(w, "PlayerHealthCapTop", frame, true);
    Cap(w, "PlayerHealthCapBottom", frame, false);
    eng::GameObject* end = Widget(w, "PlayerHealthBarEnd", health, {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {}, {84, 14}});
    hud.playerHealthBarEnd = &Picture(end, {1.0f, 0.75f, 0.7f, 1});
    hud.playerHealthPSLoop = &Sparks(w, "PlayerHealthPSLoop", end, true);
    hud.playerHealthPSBurst = &Sparks(w, "PlayerHealthPSBurst", end, false);
}

void BuildBars(eng::World& w, const ContentDatabase* content, eng::GameObject* root, HUD& hud) {
    BuildHealthBar(w, root, hud);

    // Magic: the mirror bar on the right, drawn by a material that hides the spent share from the top.
    eng::GameObject* magicFrame = Widget(w, "PlayerMagicFrame", root,
                                         widgets::InSafeArea({{1, 0}, {1, 0}, {0.5f, 0}, {-50, kBarsFrom}, {72, 800}}));
    Picture(magicFrame, kFrameColour);
    eng::GameObject* magic = Widget(w, "PlayerMagicBar", magicFrame, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-18, -18}});
    // A renderer, not an image: its own material draws the bar; it sits in the canvas, laid out by its rect.
    auto& magicBar = magic->AddComponent<eng::MeshRenderer>();
    magicBar.look = "magic-bar";
    auto magicMat = std::make_shared<eng::Material>("HUD/MagicBar");
    magicMat->SetColor("_Tint", {0.25f, 0.55f, 1.0f, 1});
    magicMat->SetFloat("_FillAmount", 0.0f);
    magicBar.SetSharedMaterial(magicMat);
    hud.playerMagicBar = &magicBar;
    Cap(w, "PlayerMagicCapBottom", magicFrame, false);
    // The crystal crowns the magic bar in place of its top cap.
    eng::GameObject* crystal =
        Widget(w, "MagicCrystal", magicFrame, {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 40}, {120, 150}});
    const eng::Sprite* crystalPicture = PictureOf(content, "hud_crystal");
    hud.playerMagicCrystal =
        &Picture(crystal, crystalPicture, crystalPicture ? eng::Color::White() : eng::Color{0.55f, 0.8f, 1.0f, 1});
    hud.lowManaColor = {1.0f, 0.15f, 0.2f, 1};

    // Enemy health across the top; the white bar sits behind the red one, so it is created first.
    eng::GameObject* holder =
        Widget(w, "EnemyHealthBarHolder", root,
               widgets::InSafeArea({{0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-2 * kCornerClearance, 44}}));
    eng::GameObject* back = Widget(w, "EnemyHealthBarBack", holder, Stretch());
    Picture(back, {0.1f, 0.05f, 0.08f, 0.8f});
    eng::GameObject* white = Widget(w, "EnemyHealthBarWhite", holder, Stretch());
    auto& whiteImg = Picture(white, eng::Color::White());
    whiteImg.fillMethod = eng::Image::FillMethod::Horizontal;
    whiteImg.fillOrigin = eng::Image::OriginLeft;
    hud.enemyHealthBarWhite = &whiteImg;
    eng::GameObject* red = Widget(w, "EnemyHealthBar", holder, Stretch());
    auto& redImg = Picture(red, {0.8f, 0.1f, 0.1f, 1});
    redImg.fillMethod = eng::Image::FillMethod::Horizontal;
    redImg.fillOrigin = eng::Image::OriginLeft;
    hud.enemyHealthBar = &redImg;
    hud.enemyHealthBarHolder = holder;

    eng::GameObject* plate =
        Widget(w, "EnemyNamePlate", root, widgets::InSafeArea({{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -110}, {540, 84}}));
    hud.enemyNamePlate = &Picture(plate, {0.08f, 0.05f, 0.12f, 0});
    eng::GameObject* name = Widget(w, "EnemyName", plate, Stretch());
    hud.enemyName = &Caption(name, "", 56, {1, 0.92f, 0.8f, 0});
    plate->SetActive(false);
}

void BuildSlots(eng::World& w, const ContentDatabase* content, eng::GameObject* root, HUD& hud) {
    const eng::Sprite* ring = PictureOf(content, "hud_slot_ring");
    // Spell slots along the bottom; a press shows or hides that rune in the tracing guide.
    for (int i = 0; i < 4; ++i) {
        const float x = (static_cast<float>(i) - 1.5f) * (kSpellSlot + 12);
        // The ring lies behind the slot, so it is made first; it takes no touch, the slot does.
        eng::GameObject* frame =
            Widget(w, "SpellSlotFrame" + std::to_string(i), root,
                   widgets::InSafeArea(
                       {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, kSpellCaption}, {kSpellSlot + 12, kSpellSlot + 12}}));
        hud.spellSlotFrames[static_cast<size_t>(i)] = &Picture(frame, ring, hud.unreadyFrameColour);
        eng::GameObject* slot = Widget(
            w, "SpellSlot" + std::to_string(i), root,
            widgets::InSafeArea({{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, kSpellCaption + 6}, {kSpellSlot, kSpellSlot}}));
        // Greyed and see-through until the spell can be cast; the HUD lights it in its element then.
        auto& img = Picture(slot, {0.55f, 0.55f, 0.6f, 0.6f}, true);
        hud.spellImageSlots[static_cast<size_t>(i)] = &img;
        auto& button = slot->AddComponent<eng::Button>();
        eng::Ref<HUD> hudRef(&hud);
        button.onClick.AddListener([hudRef, i] {
            if (HUD* h = hudRef.get()) h->ToggleGuide(i);
        });
        eng::GameObject* caption = Widget(w, "SpellSlotText" + std::to_string(i), slot,
                                          {{0, 0}, {1, 0}, {0.5f, 1}, {0, -4}, {0, kSpellCaption}});
        hud.spellTextSlots[static_cast<size_t>(i)] = &Caption(caption, "", 54);
        ElementMark::Add(w, "SpellSlotMark" + std::to_string(i), slot, {{1, 1}, {1, 1}, {1, 1}, {6, 6}, {72, 72}});
        caption->AddComponent<NumberPop>();
    }
    // Potion belt above the spells, to the right, each with its share under it.
    for (int i = 0; i < 3; ++i) {
        const float x = -(2.0f - static_cast<float>(i)) * (kPotionSlot + 16);
        const float y = kSpellCaption + 6 + kSpellSlot + 8 + kPotionCaption;
        eng::GameObject* slot =
            Widget(w, "PotionSlot" + std::to_string(i), root,
                   widgets::InSafeArea({{1, 0}, {1, 0}, {1, 0}, {x, y}, {kPotionSlot, kPotionSlot}}));
        auto& img = Picture(slot, eng::Color::White(), true);
        hud.potionImageSlots[static_cast<size_t>(i)] = &img;
        slot->AddComponent<eng::Button>();
        eng::GameObject* caption = Widget(w, "PotionSlotText" + std::to_string(i), slot,
                                          {{0, 0}, {1, 0}, {0.5f, 1}, {0, -2}, {0, kPotionCaption}});
        hud.potionTextSlots[static_cast<size_t>(i)] = &Caption(caption, "", 54);
        caption->AddComponent<NumberPop>();
    }
}

void BuildOverlays(eng::World& w, eng::GameObject* root, HUD& hud) {
    eng::GameObject* guide = Widget(
        w, "TraceGuide", root, widgets::InSafeArea({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {760, 760}}));
    hud.traceGuide = &Picture(guide, {1, 1, 1, 0.35f});
    guide->SetActive(false);

    // The help lies on its own backing above the potion belt, clear of every slot.
    eng::GameObject* helpBacking =
        Widget(w, "InactiveHelpBacking", root,
               widgets::InSafeArea({{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kBarsFrom}, {800, 200}}));
    hud.inactiveBacking = &Picture(helpBacking, {0.06f, 0.04f, 0.1f, 0});
    helpBacking->SetActive(false);
    eng::GameObject* help = Widget(w, "InactiveHelp", helpBacking, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-40, -40}});
    hud.inactiveText =
        &Caption(help, "Draw a spell's rune to cast it. Tap to fire magic missiles.", 54, eng::Color::Clear());
    help->SetActive(false);

    eng::GameObject* feedback =
        Widget(w, "TraceFeedback", root,
               widgets::InSafeArea({{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kBarsFrom + 220}, {900, 100}}));
    hud.traceFeedback = &Caption(feedback, "", 56, {1.0f, 0.85f, 0.7f, 1});
    feedback->SetActive(false);

    eng::GameObject* ghostCaption =
        Widget(w, "RuneGhostCaption", root,
               widgets::InSafeArea({{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kBarsFrom + 330}, {900, 80}}));
    hud.runeGhostCaption = &Caption(ghostCaption, "", 54, {0.85f, 0.9f, 1.0f, 1});
    ghostCaption->SetActive(false);

    eng::GameObject* skipHolder = Widget(w, "SkipButtonHolder", root,
                                         widgets::InSafeArea({{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -210}, {320, 192}}));
    eng::GameObject* skip = Widget(w, "SkipButton", skipHolder, Stretch());
    Picture(skip, {0.2f, 0.15f, 0.3f, 0.9f}, true);
    auto& skipButton = skip->AddComponent<eng::Button>();
    eng::Ref<HUD> hudRef(&hud);
    skipButton.onClick.AddListener([hudRef] {
        if (HUD* h = hudRef.get()) h->SkipDungeonRoom();
    });
    Caption(Widget(w, "SkipText", skip, Stretch()), "Skip", 56);
    hud.skipButtonHolder = skipHolder;
    skipHolder->SetActive(false);

    // Effect timers line up under the enemy bar, left to right from its left end.
    eng::GameObject* timers =
        Widget(w, "PotionTimerHolder", root,
               widgets::InSafeArea({{0, 1}, {0, 1}, {0, 1}, {kCornerClearance, -kTimersFrom}, {600, 100}}));
    timers->AddComponent<eng::HorizontalLayoutGroup>().spacing = 12;
    hud.potionTimerParent = timers;
    // Laid in its holder: a copy placed by the safe area would leave the row for the top-left corner.
    eng::GameObject* timer = Widget(w, "PotionTimer", root, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {90, 90}});
    auto& pt = timer->AddComponent<PotionTimer>();
    pt.PotionIcon = &Picture(Widget(w, "Icon", timer, Stretch()), eng::Color::White());
    auto& fill = Picture(Widget(w, "Fill", timer, Stretch()), {0, 0, 0, 0.55f});
    fill.fillMethod = eng::Image::FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.SetFillAmount(0);
    pt.TimerImage = &fill;
    // Kept in the scene, inactive, so that it goes away with the dungeon.
    timer->SetActive(false);
    hud.potionTimerTemplate = timer;
}

}  // namespace

HUD* BuildHud(eng::World& world, const ContentDatabase* content) {
    eng::GameObject* root = world.CreateObject("HUD");
    widgets::PortraitCanvas(root, 10);
    auto& hud = root->AddComponent<HUD>();

    // The damage overlay lies beneath every other widget and never takes a touch.
    eng::GameObject* filter = Widget(world, "DamageFilter", root, Stretch());
    hud.damageFilter = &Picture(filter, {0.7f, 0.0f, 0.05f, 0.0f});

    BuildBars(world, content, root, hud);
    BuildSlots(world, content, root, hud);
    auto& hands = root->AddComponent<LeftHandLayout>();
    for (const auto& slot : hud.spellImageSlots)
        hands.mirrored.emplace_back(slot->gameObject().GetComponent<eng::RectTransform>());
    // Each readiness ring goes with its slot, or slot 0's ring would light behind slot 3.
    for (const auto& ring : hud.spellSlotFrames)
        hands.mirrored.emplace_back(ring->gameObject().GetComponent<eng::RectTransform>());
    for (const auto& slot : hud.potionImageSlots)
        hands.mirrored.emplace_back(slot->gameObject().GetComponent<eng::RectTransform>());
    BuildOverlays(world, root, hud);

    hud.elementColours = {{
        {0.72f, 0.45f, 1.0f, 1},  // Arcane
        {1.0f, 0.45f, 0.12f, 1},  // Fire
        {0.2f, 0.6f, 1.0f, 1},    // Water
        {0.5f, 0.8f, 0.3f, 1},    // Earth
        {0.75f, 0.97f, 0.9f, 1},  // Wind
        {1.0f, 0.85f, 0.35f, 1},  // All
    }};
    hud.Initialise();
    return &hud;
}
