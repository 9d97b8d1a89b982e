/*
 * Builds the spell station's two screens as widget trees and hands their parts to a
 * SpellPrepUIManager, which does the work behind them. Each builder takes an inactive root with a
 * title band, adds the manager, and has helpers create the panels, list and templates and store
 * them in the manager's fields. The root is activated last, because enabling the manager makes it
 * build its lists from those fields. Button actions set here hold an eng::Ref to their target and
 * do nothing once it is gone. Offsets in one helper depend on sizes in others, so moving a panel
 * means checking its neighbours.
 */
#include "game/tower/spells/SpellScreens.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/tower/spells/AttuneUIManager.h"
#include "game/tower/spells/KnownSpellButton.h"
#include "game/tower/spells/RuneDiagram.h"
#include "game/tower/spells/SpellPrepUIManager.h"
#include "game/tower/spells/SpellShardButton.h"
#include "game/tower/spells/SpellSlotUI.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/WidgetParts.h"

namespace {

using widgets::Caption;
using widgets::Picture;
using widgets::Place;
using widgets::Stretch;
using widgets::TemplateWidget;
using widgets::Widget;

const eng::Color kCard{0.11f, 0.075f, 0.065f, 1};
const eng::Color kAmber{0.93f, 0.72f, 0.33f, 1};
const eng::Color kRuneSlate{0.09f, 0.07f, 0.12f, 1};

constexpr float kRowHeight = 200;
constexpr float kRowGap = 14;
// The spell's or shard's panel under the header: the rune on the left, what it does on the right.
constexpr float kPanelHeight = 680;

// Inside the parent with the same margin on every side.
Place Inset(float margin) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * margin, -2 * margin}}; }

// Stretched across the parent between a top and a bottom margin.
Place Band(float top, float bottom, float side) {
    // The centre shifts by half the difference of the margins and the height shrinks by their sum.
    // With 912 above and 390 below that is an offset of -261 and a size of -1302: a parent 1920
    // high leaves 618 units, from 390 to 1008 above its bottom.
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (bottom - top) * 0.5f}, {-2 * side, -(top + bottom)}};
}

eng::Text& Label(eng::GameObject* obj, const std::string& text, int size, eng::Color colour, eng::TextAnchor align) {
    eng::Text& t = Caption(obj, text, size, colour);
    t.alignment = align;
    return t;
}

// The object needs a picture that takes touches, which the callers add first. A call adds a new
// Button, so use it once per object. The action outlives the builder and must own or guard what it
// captures.
template <class F>
eng::Button& Pressable(eng::GameObject* obj, F action) {
    auto& button = obj->AddComponent<eng::Button>();
    button.onClick.AddListener(std::move(action));
    return button;
}

// The scrolling part of a screen, between a top and a bottom margin; entries go into its content and are laid out
// by the list whenever the screen rebuilds them.
eng::GameObject* ListArea(eng::World& w, const std::string& name, eng::GameObject* parent, float top, float bottom,
                          SpellPrepUIManager& screen) {
    ScrollList& list = ScrollList::Create(w, parent, name, Band(top, bottom, 0), {0.08f, 0.05f, 0.04f, 0.6f});
    list.spacing = kRowGap;
    eng::Ref<ScrollList> ref(&list);
    // The manager passes the parent it refilled, but it is ignored because a screen has a single
    // list; a second ListArea for the same manager would replace this function. The Ref makes a
    // call after the list's destruction harmless.
    screen.LayOutList = [ref](eng::GameObject&) {
        if (ScrollList* l = ref.get()) l->Layout();
    };
    return list.content();
}

}  // namespace

eng::GameObject* spellscreens::Screen(eng::World& w, const char* name, eng::GameObject* canvas,
                                      const std::string& title, eng::Text** titleText) {
    eng::GameObject* root = Widget(w, name, canvas, Stretch());
    root->SetActive(false);  // filled first, enabled last: enabling builds the lists
    // The screen takes every touch on it, so nothing behind it reacts.
    Picture(root, palette::kBacking, true);
    // The band hangs from the top edge and is 192 high; the panels under it start at 212, which
    // leaves a gap of 20.
    eng::GameObject* band =
        Widget(w, std::string(name) + "Header", root, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 192}});
    Picture(band, palette::kBackingBand);
    // Centred between margins as wide as the close control in the corner.
    eng::Text& text = Label(Widget(w, std::string(name) + "Title", band, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-424, 0}}),
                            title, 64, palette::kGold, eng::TextAnchor::MiddleCenter);
    if (titleText) *titleText = &text;
    return root;
}

// The diagram is a child of the slate frame, inset by 2.5 strokes on every side: a stroke of 16 in
// a frame of 380 leaves 300 units to draw in, a stroke of 9 in a frame of 200 leaves 155.
RuneDiagram& spellscreens::Rune(eng::World& w, const std::string& name, eng::GameObject* parent,
                                const widgets::Place& place, float stroke, const ContentDatabase& content) {
    eng::GameObject* frame = Widget(w, name + "Frame", parent, place);
    Picture(frame, kRuneSlate);
    eng::GameObject* obj = Widget(w, name, frame, Inset(stroke * 2.5f));
    auto& line = obj->AddComponent<eng::LineRenderer>();
    // Points are relative to this object, so the rune follows its panel when that moves or scales.
    line.useWorldSpace = false;
    line.width = stroke;  // canvas units
    auto& rune = obj->AddComponent<RuneDiagram>();
    rune.line = &line;
    // A stroke of 16 gives a marker 41.6 across. Its half, 1.3 strokes, is less than the inset of
    // 2.5, so it stays on the slate even when a rune starts at the edge of its area.
    const float dot = stroke * 2.6f;
    // Anchored to the lower left corner with a central pivot, so its position is that of its
    // centre, measured from that corner.
    eng::GameObject* start = Widget(w, name + "Start", obj, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {}, {dot, dot}});
    Picture(start, content.Picture("mote"), {1, 0.97f, 0.85f, 1});
    rune.startMarker = start;
    rune.frame = frame;
    return rune;
}

namespace {

// ---------------------------------------------------------------- preparation

eng::GameObject* KnownSpellTemplate(eng::World& w, const ContentDatabase& content) {
    // The template has no parent, so it is not an entry of the list itself; the manager reaches it
    // through KnownSpellTemplate and fills the list with copies.
    eng::GameObject* card =
        TemplateWidget(w, "KnownSpell", nullptr, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {920, kRowHeight}});
    Picture(card, kCard, true);
    // The buttons are bound by each copy to itself (KnownSpellButton::OnInstantiated).
    card->AddComponent<eng::Button>();
    auto& button = card->AddComponent<KnownSpellButton>();
    // A strip along the left edge, 10 short of the card at top and bottom. It starts hidden so
    // that a new copy is not marked as selected.
    eng::GameObject* marker = Widget(w, "Selected", card, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {14, -20}});
    Picture(marker, kAmber);
    marker->SetActive(false);
    button.SelectedIcon = marker;
    const Place iconPlace{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {28, 0}, {126, 126}};
    button.SpellBacking =
        &Picture(Widget(w, "Backing", card, iconPlace), content.Picture("transparent"), eng::Color::White());
    // Centred on the backing: 41 + 50 and 28 + 63 both give 91, so resizing one means moving the
    // other.
    button.SpellIcon = &Picture(Widget(w, "Icon", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {41, 0}, {100, 100}}),
                                content.Picture("transparent"), eng::Color::White());
    button.SpellElementIcon =
        &Picture(Widget(w, "Element", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {180, 0}, {64, 64}}),
                 content.Picture("transparent"), eng::Color::White());
    // The name ends at 256 + 360 = 616 and the toggle starts at 920 - 4 - 290 = 626; a wider name
    // would run under the toggle.
    button.SpellName = &Label(Widget(w, "Name", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {256, 0}, {360, 150}}), "", 54,
                              palette::kPale, eng::TextAnchor::MiddleLeft);
    eng::GameObject* toggle = Widget(w, "Toggle", card, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-4, 0}, {290, 192}});
    button.PrepareButton = &Picture(toggle, button.UnPreparedColor, true);
    toggle->AddComponent<eng::Button>();
    button.PrepareButtonText = &Label(Widget(w, "ToggleText", toggle, Stretch()), KnownSpellButton::kPrepareText, 54,
                                      button.UnPreparedTextColor, eng::TextAnchor::MiddleCenter);
    return card;
}

void DescriptionPanel(eng::World& w, eng::GameObject* root, SpellPrepUIManager& screen,
                      const ContentDatabase& content) {
    eng::GameObject* panel =
        Widget(w, "SpellDescriptionPanel", root, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -212}, {0, kPanelHeight}});
    Picture(panel, palette::kParchment);
    Label(Widget(w, "RuneHint", panel, {{0, 1}, {0, 1}, {0, 1}, {16, -10}, {420, 130}}), "Draw this rune to cast:", 54,
          palette::kInk, eng::TextAnchor::MiddleCenter);
    // Centred under the hint, since 36 + 190 and 16 + 210 both give 226. It ends 526 below the
    // panel's top, just above the next hint at 532.
    screen.SpellRune =
        &spellscreens::Rune(w, "SpellRune", panel, {{0, 1}, {0, 1}, {0, 1}, {36, -146}, {380, 380}}, 16, content);
    Label(Widget(w, "RuneStartHint", panel, {{0, 1}, {0, 1}, {0, 1}, {16, -532}, {420, 130}}), "Begin at the ring", 54,
          palette::kInk, eng::TextAnchor::MiddleCenter);
    // The transparent picture keeps the icon invisible until a spell is described.
    screen.SpellElementIcon =
        &Picture(Widget(w, "SpellElementIcon", panel, {{0, 1}, {0, 1}, {0, 1}, {450, -26}, {90, 90}}),
                 content.Picture("transparent"), eng::Color::White());
    // The width follows the panel: starting at 550 and 566 narrower than it, the name ends 16 from
    // the right edge. The description keeps the same margin with 450 and 466.
    screen.SpellName = &Label(Widget(w, "SpellName", panel, {{0, 1}, {1, 1}, {0, 1}, {550, -26}, {-566, 90}}), "", 58,
                              palette::kInk, eng::TextAnchor::MiddleLeft);
    screen.SpellDescription =
        &Label(Widget(w, "SpellDescription", panel, {{0, 1}, {1, 1}, {0, 1}, {450, -136}, {-466, 520}}), "", 54,
               palette::kInk, eng::TextAnchor::UpperLeft);
    // The spell shown is attuned to the player's hand on a screen of its own.
    eng::GameObject* attune =
        Widget(w, spellscreens::kAttuneButton, panel, {{1, 0}, {1, 0}, {1, 0}, {-16, 16}, {320, 192}});
    Picture(attune, kAmber, true);
    eng::Ref<SpellPrepUIManager> self(&screen);
    Pressable(attune, [self] {
        SpellPrepUIManager* s = self.get();
        if (!s) return;
        KnownSpellButton* shown = s->SelectedDescription.get();
        // The spell is held by a shared pointer before the other screen opens, so the choice does
        // not depend on what opening does to this screen or its buttons.
        std::shared_ptr<Spell> spell = shown ? shown->m_Spell : nullptr;
        eng::GameObject* opened = TowerScreens::Open(s->world(), "attune");
        // The attune screen opens even when no spell is selected; SetSpell is then left out, as it
        // is when opening yields no object or one without an AttuneUIManager.
        if (AttuneUIManager* a = opened ? opened->GetComponent<AttuneUIManager>() : nullptr; a && spell)
            a->SetSpell(spell);
    });
    Label(Widget(w, "AttuneSpellText", attune, Stretch()), "Attune", 56, palette::kInk, eng::TextAnchor::MiddleCenter);
}

void BookSlots(eng::World& w, eng::GameObject* root, SpellPrepUIManager& screen, const ContentDatabase& content) {
    // Sits above the pages, which end at 224, and reaches up to 370; the list's bottom margin of
    // 390 clears it.
    Label(Widget(w, "SpellBookHint", root, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 240}, {0, 130}}),
          "Your spell book: tap a page to take its spell out", 54, palette::kPale, eng::TextAnchor::MiddleCenter);
    const eng::Sprite* transparent = content.Picture("transparent");
    for (int i = 0; i < SpellBook::spellLimit; ++i) {
        // Centres the row on the canvas whatever the limit is. Four pages stand at -372, -124, 124
        // and 372; at 224 wide they leave gaps of 24 and span 968 of the 1080 units.
        const float x = (static_cast<float>(i) - (SpellBook::spellLimit - 1) * 0.5f) * 248.0f;
        eng::GameObject* page = Widget(w, spellscreens::kSlotPrefix + std::to_string(i), root,
                                       {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 0}, {224, 224}});
        auto& slot = page->AddComponent<SpellSlotUI>();
        slot.m_SpellBackgroundColour = &Picture(page, palette::kBackingBand, true);
        slot.m_TransparentSprite = transparent;
        // Created before the pictures so that it lies beneath them and shows through while they
        // hold the transparent sprite.
        Label(Widget(w, "Number", page, Stretch()), std::to_string(i + 1), 72, {0.78f, 0.66f, 0.52f, 1},
              eng::TextAnchor::MiddleCenter);
        slot.m_SpellBackground = &Picture(Widget(w, "Background", page, Inset(12)), transparent, eng::Color::White());
        slot.m_SpellIcon = &Picture(Widget(w, "Icon", page, Inset(36)), transparent, eng::Color::White());
        slot.m_ElementIcon = &Picture(Widget(w, "Element", page, {{1, 1}, {1, 1}, {1, 1}, {-8, -8}, {64, 64}}),
                                      transparent, eng::Color::White());
        eng::Ref<SpellSlotUI> ref(&slot);
        Pressable(page, [ref] {
            if (SpellSlotUI* s = ref.get()) s->UnequipSpell();
        });
        // Added in page order, so SpellSlots[i] is the page that reads i + 1.
        screen.SpellSlots.push_back(&slot);
    }
}

// ---------------------------------------------------------------- crafting

eng::GameObject* ShardTemplate(eng::World& w) {
    eng::GameObject* card =
        TemplateWidget(w, "SpellShard", nullptr, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {920, kRowHeight}});
    Picture(card, kCard, true);
    card->AddComponent<eng::Button>();  // bound by each copy to itself (SpellShardButton::OnInstantiated)
    auto& button = card->AddComponent<SpellShardButton>();
    // Tint and backing share one rectangle, with the tint beneath. It stays clear until
    // SpellShardButton::Setup gives it the item's colour.
    button.m_BackgroundColour =
        &Picture(Widget(w, "Tint", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {28, 0}, {126, 126}}), eng::Color::Clear());
    button.m_BackgroundImage =
        &Picture(Widget(w, "Backing", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {28, 0}, {126, 126}}), nullptr,
                 eng::Color::White());
    button.m_MainIcon = &Picture(Widget(w, "Icon", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {46, 0}, {90, 90}}), nullptr,
                                 eng::Color::White());
    // The name ends at 184 + 500 = 684 and the count starts at 920 - 24 - 210 = 686, so neither
    // can grow unless the other shrinks.
    button.m_ShardName = &Label(Widget(w, "Name", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {184, 0}, {500, 150}}), "",
                                54, palette::kPale, eng::TextAnchor::MiddleLeft);
    button.m_Count = &Label(Widget(w, "Count", card, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {210, 100}}), "", 56,
                            palette::kGold, eng::TextAnchor::MiddleRight);
    return card;
}

void ShardDetail(eng::World& w, eng::GameObject* panel, SpellPrepUIManager& screen, const ContentDatabase& content) {
    // Same place and height as the spell book's description panel, which lets both builders derive
    // the list's top margin from kPanelHeight.
    eng::GameObject* detail =
        Widget(w, "SpellShardDetail", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -212}, {0, kPanelHeight}});
    Picture(detail, palette::kParchment);
    const Place icon{{0, 1}, {0, 1}, {0, 1}, {30, -30}, {230, 230}};
    screen.ShardBackgroundColour = &Picture(Widget(w, "ShardBackgroundColour", detail, icon), eng::Color::Clear());
    screen.SpellShardBackground =
        &Picture(Widget(w, "SpellShardBackground", detail, icon), nullptr, eng::Color::White());
    screen.SpellShardIcon =
        &Picture(Widget(w, "SpellShardIcon", detail, {{0, 1}, {0, 1}, {0, 1}, {70, -70}, {150, 150}}), nullptr,
                 eng::Color::White());
    // Anchored to the bottom but centred under the shard's picture: 45 + 100 and 30 + 115 both
    // give 145. It begins 450 below the panel's top, clear of the picture's end at 260.
    screen.SpellShardRune =
        &spellscreens::Rune(w, "SpellShardRune", detail, {{0, 0}, {0, 0}, {0, 0}, {45, 30}, {200, 200}}, 9, content);
    // This hint and the empty message below fill the same rectangle and are both left active here;
    // showing one at a time is up to the manager.
    eng::GameObject* hint = Widget(w, "SpellShardHint", detail, Inset(40));
    Label(hint, "Tap a shard below to see the spell it teaches.\nEnough shards learn the spell, or make it stronger.",
          54, palette::kInk, eng::TextAnchor::MiddleCenter);
    screen.SpellShardHint = hint;
    // With no shard held the panel says where they come from instead.
    eng::GameObject* empty = Widget(w, "SpellShardEmptyMSG", detail, Inset(40));
    Label(empty, "You hold no spell shards yet.\nThey are found in the dungeons; bring some back to learn new spells.",
          54, palette::kInk, eng::TextAnchor::MiddleCenter);
    screen.SpellShardEmptyMSG = empty;
    // The name stops 220 short of the right edge, because the level takes the last 24 + 190 = 214
    // units of the same row.
    screen.SpellShardName =
        &Label(Widget(w, "SpellShardName", detail, {{0, 1}, {1, 1}, {0, 1}, {280, -30}, {-500, 90}}), "", 54,
               palette::kInk, eng::TextAnchor::MiddleLeft);
    screen.SpellShardLevel =
        &Label(Widget(w, "SpellShardLevel", detail, {{1, 1}, {1, 1}, {1, 1}, {-24, -30}, {190, 90}}), "", 54,
               {0.55f, 0.25f, 0.05f, 1}, eng::TextAnchor::MiddleRight);
    screen.SpellShardDescription =
        &Label(Widget(w, "SpellShardDescription", detail, {{0, 1}, {1, 1}, {0, 1}, {280, -136}, {-300, 520}}), "", 54,
               palette::kInk, eng::TextAnchor::UpperLeft);
}

void RewardPanel(eng::World& w, eng::GameObject* panel, SpellPrepUIManager& screen) {
    // Covers the whole crafting panel. The dark picture takes touches, so the list and the unlock
    // button cannot be pressed while a reward is shown.
    eng::GameObject* menu = Widget(w, "RewardMenu", panel, Stretch());
    Picture(menu, {0, 0, 0, 0.72f}, true);
    eng::GameObject* card =
        Widget(w, "RewardCard", menu, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 1000}});
    Picture(card, palette::kParchment);
    screen.RewardUpgradeText =
        &Label(Widget(w, "RewardUpgradeText", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-40, 90}}), "", 60,
               palette::kInk, eng::TextAnchor::MiddleCenter);
    // Measured from the card's top, this picture runs from 160 to 520, the name from 550 to 640
    // and the level from 650 to 750. The close button begins at 1000 - 40 - 192 = 768, so little
    // room is left between them.
    eng::GameObject* element =
        Widget(w, "RewardSpellElement", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -160}, {360, 360}});
    screen.RewardSpellElement = &Picture(element, nullptr, eng::Color::White());
    screen.RewardSpellRune = &Picture(Widget(w, "RewardSpellRune", element, Inset(50)), nullptr, eng::Color::White());
    screen.RewardSpellName =
        &Label(Widget(w, "RewardSpellName", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -550}, {-40, 90}}), "", 64,
               palette::kInk, eng::TextAnchor::MiddleCenter);
    screen.RewardLevel = &Label(Widget(w, "RewardLevel", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -650}, {-40, 100}}), "",
                                80, {0.55f, 0.25f, 0.05f, 1}, eng::TextAnchor::MiddleCenter);
    eng::GameObject* close =
        Widget(w, spellscreens::kRewardClose, card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {440, 192}});
    Picture(close, kAmber, true);
    eng::Ref<SpellPrepUIManager> self(&screen);
    Pressable(close, [self] {
        if (SpellPrepUIManager* s = self.get()) s->CloseReward();
    });
    Label(Widget(w, "RewardCloseText", close, Stretch()), "Close", 52, palette::kInk, eng::TextAnchor::MiddleCenter);
    menu->SetActive(false);
    screen.RewardMenu = menu;
}

void FillSpellList(SpellPrepUIManager& screen, const ContentDatabase& content) {
    // Every spell a shard can name: the catalogue's own records, which the collection keeps once learned.
    if (DataManager* catalogue = DataManager::Instance()) {
        screen.AllSpells.Spells = catalogue->AllSpells;
        return;
    }
    // Without a DataManager instance the spells come straight from the content database.
    screen.AllSpells.Spells = content.spells;
}

// The tutorial settings.json names for `station` ("SpellBook", "SpellCrafting").
const TutorialDefinition* StationTutorial(const ContentDatabase& content, const char* station) {
    const eng::Json* tutorials = content.Settings("tutorials");
    // Absent settings, a value that is not an object and an unlisted station all mean no tutorial.
    // Testing the key first also ensures that the lookup below finds an entry.
    if (!tutorials || !tutorials->is_object() || !tutorials->contains(station)) return nullptr;
    const eng::Json& name = (*tutorials)[station];
    return name.is_string() ? content.Tutorial(name.get<std::string>()) : nullptr;
}

}  // namespace

eng::GameObject* BuildSpellPrepScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    eng::GameObject* root = spellscreens::Screen(world, spellscreens::kPrepScreen, canvas, "Spell Book");
    // SpellCraftingPanel stays unset on this screen, and that is what makes the manager choose
    // preparation when enabled.
    auto& screen = root->AddComponent<SpellPrepUIManager>();
    screen.transparentImage = content.Picture("transparent");
    DescriptionPanel(world, root, screen, content);
    // The top margin of 912 is the panel's start, its height and a gap of 20. On a canvas 1920
    // high the list gets 618 units, a little under three rows of 214 including the gap.
    screen.UnlockedSpellParent = ListArea(world, "KnownSpellList", root, 212 + kPanelHeight + 20, 390, screen);
    screen.KnownSpellTemplate = KnownSpellTemplate(world, content);
    BookSlots(world, root, screen, content);
    screen.m_SpellBookTutorialData = StationTutorial(content, "SpellBook");
    FillSpellList(screen, content);
    root->SetActive(true);
    return root;
}

eng::GameObject* BuildSpellCraftingScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    eng::GameObject* root = spellscreens::Screen(world, spellscreens::kCraftingScreen, canvas, "Spell Crafting");
    auto& screen = root->AddComponent<SpellPrepUIManager>();
    screen.transparentImage = content.Picture("transparent");
    eng::GameObject* panel = Widget(world, "SpellCraftingPanel", root, Stretch());
    panel->SetActive(false);
    // Attaching the panel selects the crafting face. It is handed over inactive, so showing it is
    // left to the manager.
    screen.SpellCraftingPanel = panel;
    ShardDetail(world, panel, screen, content);
    // The bottom margin of 232 is the unlock button's offset of 20, its height of 192 and a gap of
    // 20.
    screen.SpellShardsParent = ListArea(world, "SpellShardList", panel, 212 + kPanelHeight + 20, 232, screen);
    screen.SpellShardTemplate = ShardTemplate(world);

    eng::GameObject* unlock =
        Widget(world, spellscreens::kUnlockButton, panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {560, 192}});
    Picture(unlock, kAmber, true);
    eng::Ref<SpellPrepUIManager> self(&screen);
    Pressable(unlock, [self] {
        if (SpellPrepUIManager* s = self.get()) s->OnClickUnlock();
    });
    screen.SpellShardUnlockText =
        &Label(Widget(world, "SpellShardUnlockText", unlock, Stretch()), SpellPrepUIManager::kLearnText, 60,
               palette::kInk, eng::TextAnchor::MiddleCenter);
    unlock->SetActive(false);
    screen.SpellShardUnlockButton = unlock;

    // Added after the list and the unlock button so that it is drawn over them.
    RewardPanel(world, panel, screen);
    screen.m_SpellCraftingTutorialData = StationTutorial(content, "SpellCrafting");
    FillSpellList(screen, content);
    root->SetActive(true);
    return root;
}
