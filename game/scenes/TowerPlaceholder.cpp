/*
 * Puts up a single tower screen whose full-size button starts the next dungeon run, with a row of
 * smaller buttons that open the tower's screens. The scene builder makes the widgets and hooks
 * them to the component, which then rewrites the caption on each update from the same dungeon
 * choice that a tap uses. A tap passes the readiness check, stores the choice in the profile,
 * fills an empty loadout and loads the dungeon scene. The managers are reached through their
 * singletons, and each is tested for null first.
 */
#include "game/scenes/TowerPlaceholder.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/ContentDatabase.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/PotionBelt.h"
#include "game/catalogue/SpellBook.h"
#include "game/combat/PlayerWizard.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/scenes/SceneNames.h"
#include "game/tower/TowerScreens.h"

namespace {

eng::GameObject* Widget(eng::World& w, const char* name, eng::GameObject* parent, eng::Vec2 anchorMin,
                        eng::Vec2 anchorMax, eng::Vec2 position, eng::Vec2 size) {
    eng::GameObject* obj = w.CreateObject(name, parent);
    auto& rt = obj->AddComponent<eng::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return obj;
}

eng::Text& Caption(eng::GameObject* obj, const std::string& text, int size, eng::Color colour) {
    auto& t = obj->AddComponent<eng::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = colour;
    return t;
}

void Build(eng::World& world, const ContentDatabase& content) {
    world.renderSettings.skybox.name = "sky_tower";
    eng::GameObject* root = world.CreateObject("Tower");
    root->AddComponent<eng::RectTransform>().StretchToParent();
    auto& canvas = root->AddComponent<eng::Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    auto& tower = root->AddComponent<TowerPlaceholder>();
    // The component keeps the address only, so the catalogue has to outlive the scene.
    tower.content = &content;

    // Warm candlelight over parchment: the whole screen is the control, the words sit in the middle.
    eng::GameObject* backing = Widget(world, TowerPlaceholder::kEnterButton, root, {0, 0}, {1, 1}, {}, {});
    auto& image = backing->AddComponent<eng::Image>();
    image.color = {0.16f, 0.1f, 0.07f, 1};
    auto& button = backing->AddComponent<eng::Button>();
    // The handler holds a Ref and tests it at each tap, so a tap that finds no component does
    // nothing.
    eng::Ref<TowerPlaceholder> self(&tower);
    button.onClick.AddListener([self] {
        if (TowerPlaceholder* t = self.get()) t->EnterDungeon();
    });
    Caption(Widget(world, "TowerTitle", backing, {0, 0.5f}, {1, 0.5f}, {0, 330}, {0, 140}), "The Tower", 88,
            {1.0f, 0.83f, 0.5f, 1});
    tower.caption = &Caption(Widget(world, "TowerCaption", backing, {0, 0.5f}, {1, 0.5f}, {0, 0}, {-120, 420}), "", 44,
                             {0.98f, 0.93f, 0.83f, 1});

    // The stations, one button each along the bottom, until the tower's own rooms lead to them.
    const auto& rows = TowerScreens::Table();
    // The buttons share 1000 of the canvas's 1080 units after a left margin of 40. Five rows give
    // 200 each: centres at 140, 340 and so on to 940, each button 184 wide with a gap of 16. The
    // lower bound of 1 keeps the divisor above zero for an empty table.
    const float width = 1000.0f / static_cast<float>(std::max<size_t>(rows.size(), 1));
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string name = rows[i].name;
        eng::GameObject* open = Widget(world, (std::string(TowerPlaceholder::kOpenButtonPrefix) + name).c_str(), root,
                                       {0, 0}, {0, 0}, {40 + width * (static_cast<float>(i) + 0.5f), 190},
                                       {width - 16, 150});
        auto& backingImage = open->AddComponent<eng::Image>();
        backingImage.color = {0.42f, 0.26f, 0.14f, 1};
        // The name is captured by value because the loop's string is gone by the time the button
        // is tapped.
        open->AddComponent<eng::Button>().onClick.AddListener([w = &world, name] { TowerScreens::Open(*w, name); });
        std::string label = name;
        // The inner cast is needed: toupper is undefined for a negative char, which a byte outside
        // ASCII can be.
        label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
        Caption(Widget(world, "OpenLabel", open, {0, 0}, {1, 1}, {}, {}), label, 40, {1.0f, 0.9f, 0.7f, 1});
    }
    TowerScreens::Install(world, content);

    const eng::Json* audio = content.Settings("audio");
    // Music is optional: a missing entry or one that isn't a string creates no source and logs
    // nothing.
    if (audio && audio->is_object() && audio->contains("TowerMusic") && (*audio)["TowerMusic"].is_string()) {
        auto& music = world.CreateObject("Tower Music", root)->AddComponent<eng::AudioSource>();
        music.clip = content.Sound((*audio)["TowerMusic"].get<std::string>());
        music.loop = true;
        music.volume = 0.5f;
        music.playOnAwake = true;
    }
}

}  // namespace

// A dungeon selected in the profile wins. Otherwise the number of unlocked stages is the index,
// held within the list: with five dungeons, 0 gives the first and 7 gives the last, index 4.
// Without a profile it is the first dungeon.
std::shared_ptr<DungeonSet> TowerPlaceholder::NextDungeon() const {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (profile && profile->SelectedDungeonSet) return profile->SelectedDungeonSet;
    // This test must stay ahead of the clamp, whose upper bound would be -1 for an empty list,
    // below its lower bound of 0.
    if (!content || content->dungeons.empty()) return nullptr;
    const int frontier = profile ? profile->UnlockedStages : 0;
    const size_t index = static_cast<size_t>(std::clamp(frontier, 0, static_cast<int>(content->dungeons.size()) - 1));
    return content->dungeons[index];
}

bool TowerPlaceholder::Ready() {
    // Until the player's game has loaded there is no apprentice to send out: no spells, no potions.
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // With no profile in the world there is no load to wait for, so that counts as ready.
    return !profile || profile->IsInitialized;
}

// The text is worked out anew on each update, so a change in the profile shows without any
// notification. The waiting message takes precedence even when a dungeon is known.
void TowerPlaceholder::Update() {
    eng::Text* text = caption.get();
    if (!text) return;
    std::shared_ptr<DungeonSet> next = NextDungeon();
    if (!Ready())
        text->text = "The tower wakes...";
    else if (next)
        text->text = "You are in your master's tower.\nTap to set out for " + next->DungeonDisplayName + ".";
    else
        text->text = "You are in your master's tower.\nNo dungeon waits beyond its door yet.";
}

// Dungeon and readiness are asked again at the tap instead of being taken from the caption.
// Without a profile the run is not endless.
void TowerPlaceholder::EnterDungeon() {
    std::shared_ptr<DungeonSet> next = NextDungeon();
    if (!next || !Ready()) return;
    PlayerDataManager* profile = PlayerDataManager::Instance();
    StartRun(world(), next, profile && profile->EndlessMode);
}

// The set stays selected in the profile, so NextDungeon offers the same dungeon again until
// something changes the selection.
void TowerPlaceholder::StartRun(eng::World& world, const std::shared_ptr<DungeonSet>& set, bool endless) {
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) {
        profile->SelectedDungeonSet = set;
        profile->EndlessMode = endless;
    }
    // Comes before the scene request, so that the spells and potions are settled when the dungeon
    // is loaded.
    PrepareLoadout();
    world.LoadScene(scenes::kDungeon);
}

void TowerPlaceholder::PrepareLoadout() {
    // A book with even one spell in it is the player's own choice and is left as it is.
    if (SpellManager* spells = SpellManager::Instance(); spells && spells->PreparedSpellBook->spells.empty()) {
        auto book = std::make_shared<SpellBook>();
        // Spells are taken in the order of the unlocked list, null entries skipped, until the
        // slots are full.
        for (const auto& spell : spells->spellInventory.UnlockedSpells)
            if (spell && book->spells.size() < static_cast<size_t>(PlayerWizard::kSpellSlots))
                book->spells.push_back(spell);
        spells->UpdateSpellBook(book);
    }
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    // A belt whose potions were all drunk counts as empty.
    auto& prepared = inventory->PreparedPotions.potions;
    // One potion left is enough to keep the belt; its gaps are not topped up.
    if (std::any_of(prepared.begin(), prepared.end(), [](const auto& p) { return p != nullptr; })) return;
    PotionBelt belt;
    for (const auto& potion : inventory->InventoryData.PotionInventory)
        if (potion && belt.potions.size() < static_cast<size_t>(PotionBelt::potionLimit))
            belt.potions.push_back(potion);
    // If nothing is held, an empty belt is still handed over.
    inventory->SetPreparedPotionBelt(belt);
}

void TowerPlaceholder::Register(eng::World& world, const ContentDatabase& content) {
    const ContentDatabase* db = &content;
    world.RegisterScene(scenes::kTower, [db](eng::World& w) { Build(w, *db); });
}
