/*
 * Builds the map screen and its card template in code. Build lays out the backdrop, texts and
 * scroll list, then takes the world's MapUIManager or adds one, and gives it a template if it has
 * none. CardTemplate wires the card's parts into a MapButton, whose references are carried over
 * when the card is copied. The manager needs its template, parent and scroll view in place before
 * ShowMap, which fills the list.
 */
#include "game/tower/map/MapScreen.h"

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/TemplateOwner.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/tower/map/MapButton.h"
#include "game/tower/map/MapUIManager.h"
#include "game/ui/ScrollList.h"
#include "game/ui/WidgetParts.h"

namespace mapscreen {

namespace {

const eng::Color kMapInk{0.3f, 0.17f, 0.08f, 1};
const eng::Color kMapLight{0.98f, 0.93f, 0.83f, 1};
const eng::Color kMapWood{0.42f, 0.24f, 0.13f, 1};
const eng::Color kMapGold{0.78f, 0.52f, 0.16f, 1};

using widgets::Widget;

// Sets both the card's size and the list's padding, which comes to (984 - 860) / 2 = 62 at each
// end.
constexpr float kCardWidth = 860;

// The y is the gap from the card's bottom edge to the button's own. At y 30 a height of 192
// reaches 222, which leaves 14 below the button placed at 236.
eng::GameObject* CardButton(eng::World& world, const std::string& name, eng::GameObject* card, float y, eng::Vec2 size,
                            const std::string& label, eng::Color colour) {
    eng::GameObject* b = Widget(world, name, card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, y}, size});
    widgets::Picture(b, colour, true);
    b->AddComponent<eng::Button>();
    widgets::Caption(Widget(world, name + "Label", b, widgets::Stretch()), label, 58, kMapLight);
    return b;
}

// One dungeon card: picture, name and tale at the top, keys and fragments, the loot it may give, its actions.
eng::GameObject* CardTemplate(eng::World& world, const ContentDatabase& content, std::vector<eng::ObjRef>& made) {
    // This and the two loot pictures are added to the caller's list, the one kept by the manager's
    // TemplateOwner. A template left out of it would not be removed along with them.
    eng::GameObject* card = world.CreateTemplate("MapButton");
    made.push_back(card);
    widgets::Placed(card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {kCardWidth, 1480}});
    widgets::Picture(card, content.Picture("map_card"), eng::Color::White());
    auto& b = card->AddComponent<MapButton>();
    b.m_TransparentSprite = content.Picture("transparent");
    b.m_UnlockAnimator = &card->AddComponent<eng::Animator>();

    // Made before the other parts, so they are drawn over it. Its pivot is in its middle, so
    // MapButton's scaling swells it evenly to all sides.
    b.m_UnlockGlow = Widget(world, "UnlockGlow", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 230}, {700, 300}});
    widgets::Picture(b.m_UnlockGlow.get(), content.Picture("map_glow"), eng::Color::White());

    eng::GameObject* frame = Widget(world, "IconFrame", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {480, 330}});
    widgets::Picture(frame, {0.22f, 0.15f, 0.12f, 1});
    // Stretched over the frame less 24 each way, which leaves a border of 12: 456 by 306 inside
    // 480 by 330.
    b.m_DungeonIcon =
        &widgets::Picture(Widget(world, "DungeonIcon", frame, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-24, -24}}), nullptr,
                          eng::Color::White());
    // The parts are stacked by their distance from the card's top: the name runs from 385 to 469,
    // the tale from 476 to 748, keys and fragments from 754 to 854, the loot heading from 862 to
    // 934 and the loot from 940 to 1030. The upper button begins at 1480 - 236 - 192 = 1052, so a
    // taller part has to push the rest down within that room.
    b.m_DungeonName = &widgets::Caption(
        Widget(world, "DungeonName", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -385}, {-60, 84}}), "", 60, kMapInk);
    b.m_DungeonDescription = &widgets::Caption(
        Widget(world, "DungeonDescription", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -476}, {-60, 272}}), "", 54, kMapInk);

    // Keys and fragments share one line: measured from the card's middle, the keys reach from -340
    // to -40 and the fragments from 20 to 340.
    eng::GameObject* keys =
        Widget(world, "BossKeys", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-190, -754}, {300, 100}});
    b.m_BossKeyIcon =
        &widgets::Picture(Widget(world, "BossKeyIcon", keys, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {96, 96}}), nullptr,
                          eng::Color::White());
    // Narrowed by 120 and moved right by 60, the text covers 120 to 300 of the 300 wide row and so
    // clears the 96 wide icon.
    b.m_BossKeyCount = &widgets::Caption(
        Widget(world, "BossKeyCount", keys, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {60, 0}, {-120, 0}}), "", 58, kMapInk);
    // The count needs this row as its parent: MapButton switches the count's parent off on an
    // unlocked card, which takes the icon away with it.
    eng::GameObject* fragments =
        Widget(world, "Fragments", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {180, -754}, {320, 100}});
    widgets::Picture(Widget(world, "FragmentIcon", fragments, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {96, 96}}),
                     content.Picture("map_fragment_icon"), eng::Color::White());
    b.m_MapFragmentCount = &widgets::Caption(
        Widget(world, "MapFragmentCount", fragments, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {60, 0}, {-120, 0}}), "", 58,
        kMapInk);

    b.m_LootLabel = Widget(world, "LootLabel", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -862}, {0, 72}});
    widgets::Caption(b.m_LootLabel.get(), "May bring home", 54, kMapInk);
    // Pictures of 76 with gaps of 8 after a margin of 34: nine end at 782, while a tenth would end
    // at 866, past the card's 860.
    b.m_PossibleLootParent = Widget(world, "PossibleLoot", card, {{0, 1}, {1, 1}, {0, 1}, {0, -940}, {0, 90}});
    auto& row = b.m_PossibleLootParent.get()->AddComponent<eng::HorizontalLayoutGroup>();
    row.spacing = 8;
    row.paddingLeft = 34;

    b.m_MainPlayButton = CardButton(world, "PlayDungeon", card, 236, {600, 192}, "Set out", kMapWood);
    b.m_EndlessPlayButton =
        CardButton(world, "PlayEndless", card, 30, {600, 192}, "Endless run", {0.24f, 0.16f, 0.3f, 1});
    // A child of the endless control and made after its label, so it covers the label and
    // disappears whenever the control does.
    b.m_EndlessLocked = Widget(world, "EndlessLocked", b.m_EndlessPlayButton.get(), widgets::Stretch());
    widgets::Picture(b.m_EndlessLocked.get(), {0.16f, 0.13f, 0.13f, 1}, true);
    widgets::Picture(
        Widget(world, "EndlessLock", b.m_EndlessLocked.get(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {90, 90}}),
        content.Picture("map_lock"), eng::Color::White());
    widgets::Caption(
        Widget(world, "EndlessLockText", b.m_EndlessLocked.get(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {50, 0}, {-100, 0}}),
        "Beat its boss first", 54, kMapLight);

    // Takes the place of the play button, at the same height, as the unlock button below takes
    // that of the endless one. MapButton shows one or the other according to the card's state, so
    // the pairs have to be moved together.
    b.m_NotifyLocked = Widget(world, "NotifyLocked", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 236}, {640, 192}});
    widgets::Picture(
        Widget(world, "LockIcon", b.m_NotifyLocked.get(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {110, 110}}),
        content.Picture("map_lock"), eng::Color::White());
    widgets::Caption(
        Widget(world, "LockText", b.m_NotifyLocked.get(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {60, 0}, {-120, 0}}),
        "Gather map fragments", 54, kMapInk);
    b.m_UnlockDungeonButton = CardButton(world, "UnlockDungeon", card, 30, {600, 192}, "Unlock", kMapGold);
    // Last, so the burst of an unlock spreads over the whole card.
    eng::GameObject* burst =
        Widget(world, "UnlockBurst", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -250}, {760, 760}});
    b.m_UnlockBurst = &widgets::Picture(burst, content.Picture("map_unlock_ring"), eng::Color::White());
    // Off until MapButton::UnlockDungeon switches it on; PlayUnlock switches it off again.
    burst->SetActive(false);

    eng::GameObject* loot = world.CreateTemplate("PossibleLootPicture");
    made.push_back(loot);
    widgets::Placed(loot, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {76, 76}});
    widgets::Picture(loot, nullptr, eng::Color::White());
    b.m_PossibleLootTemplate = loot;
    eng::GameObject* shard = world.CreateTemplate("PossibleShardPicture");
    made.push_back(shard);
    widgets::Placed(shard, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {76, 76}});
    // The backing has to sit on the root and the icon below it, since MapButton puts the shard's
    // sprite into the second image it finds.
    widgets::Picture(shard, content.Picture("shard_backing"), eng::Color::White());
    widgets::Picture(Widget(world, "ShardIcon", shard, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -20}}), nullptr,
                     eng::Color::White());
    b.m_PossibleShardTemplate = shard;
    return card;
}

}  // namespace

eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    MapUIManager* map = world.FindFirst<MapUIManager>();
    eng::GameObject* screen = Widget(world, "MapScreen", canvas, widgets::Stretch());
    widgets::Picture(screen, {0.1f, 0.07f, 0.06f, 0.94f}, true);
    // The title keeps clear of the close control in the corner; the hint and the cards go under both.
    widgets::Caption(Widget(world, "MapTitle", screen, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-424, 110}}), "The Map",
                     72, {1.0f, 0.83f, 0.5f, 1});
    widgets::Caption(Widget(world, "MapHint", screen, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -206}, {-40, 110}}),
                     "Swipe through the dungeons", 54, kMapLight);
    // Moved down by 160 and shortened by 320, the list starts 320 below the top and still reaches
    // the bottom edge. The hint above it ends at 316.
    ScrollList& list = ScrollList::Create(world, screen, "DungeonList",
                                          {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -160}, {0, -320}}, {0, 0, 0, 0}, true);
    // A card alone in view stands in the middle of the narrowest phone's safe area.
    list.padding = (984 - kCardWidth) * 0.5f;
    list.spacing = 40;
    if (!map) {
        // A map screen with no tower behind it (a tool's shot): its own manager, gone with the screen.
        map = &screen->AddComponent<MapUIManager>();
        map->m_DungeonSets = content.dungeons;
    }
    // Templates outlive scene loads: made once per map and removed with it.
    if (!map->m_DungeonButtonTemplate) {
        // An owner already on the manager's object is used again, so its templates stay in one
        // list.
        auto* owner = map->gameObject().GetComponent<eng::TemplateOwner>();
        if (!owner) owner = &map->gameObject().AddComponent<eng::TemplateOwner>();
        map->m_DungeonButtonTemplate = CardTemplate(world, content, owner->templates);
    }
    // The list is new with each screen, while the manager may have served an earlier one, so these
    // are set on every build and not just along with the template.
    map->m_ButtonParent = list.content();
    map->m_ScrollView = &list;
    // Forgets the potion screen of an earlier visit, so the next choice of a dungeon opens one
    // through TowerScreens.
    map->m_PreparePotions = nullptr;
    map->ShowMap();
    return screen;
}

}  // namespace mapscreen
