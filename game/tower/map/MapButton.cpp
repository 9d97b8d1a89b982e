/*
 * Works out how a dungeon card stands from the set's lock level and the profile's unlocked stages,
 * then rewrites its widgets to match. SetupButton has to come first, because BindControls and the
 * press handlers read the set it stores. An unlock changes the profile at once but the card in two
 * later strands: Update plays the burst through unlockTime_, while UnlockSequence waits out the
 * animation and runs SetupButton again.
 */
#include "game/tower/map/MapButton.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/InventoryItem.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/UThread.h"
#include "game/tower/map/MapFragmentVerificationManager.h"
#include "game/tower/map/MapUIManager.h"
#include "game/ui/WidgetParts.h"

namespace {

using widgets::SetSprite;
using widgets::SetText;

// An empty reference is passed over, so a card built without one of its controls can still be set
// up.
void Show(const eng::ObjRef& obj, bool shown) {
    if (eng::GameObject* o = obj.get()) o->SetActive(shown);
}

template <class T>
void Repoint(eng::Ref<T>& ref, const eng::InstantiateMap& map) {
    // Swaps a reference into the template for the matching part of the copy. An unset reference
    // stays unset.
    if (T* c = ref.get()) ref = map.MapAs(c);
}

void Repoint(eng::ObjRef& ref, const eng::InstantiateMap& map) {
    if (eng::GameObject* o = ref.get()) ref = map.Map(o);
}

// The images of a picture's hierarchy, depth first, its own root first.
void ImagesOf(eng::GameObject& obj, std::vector<eng::Image*>& out) {
    // The order is relied on: ShowPossibleLoot picks an image out of this list by its index.
    if (auto* image = obj.GetComponent<eng::Image>()) out.push_back(image);
    for (eng::Transform* child : obj.transform().children()) ImagesOf(child->gameObject(), out);
}

}  // namespace

MapButton::State MapButton::StateOf(int lockLevel, int unlockedStages) {
    // With 3 stages unlocked, levels up to 3 are unlocked, 4 is next and 5 onwards are hidden. The
    // number acts as the highest open level, so 0 still opens level 0.
    if (lockLevel <= unlockedStages) return State::Unlocked;
    if (lockLevel == unlockedStages + 1) return State::Next;
    return State::Hidden;
}

void MapButton::SetupButton(std::shared_ptr<DungeonSet> set) {
    // The set is taken by value, so UnlockSequence can pass m_DungeonSet itself: the copy exists
    // before the member is replaced.
    m_DungeonSet = std::move(set);
    // A null set leaves the widgets and state_ as they were.
    if (!m_DungeonSet) return;
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // Without a profile the card is judged as if 0 stages were unlocked: level 0 open, level 1
    // next.
    state_ = StateOf(m_DungeonSet->StageLockLevel, profile ? profile->UnlockedStages : 0);
    if (state_ == State::Unlocked)
        ShowUnlocked();
    else
        ShowLocked(state_ == State::Hidden);
    Show(m_LootLabel, state_ == State::Unlocked);
    // The fragments' row (the count and its picture) only means something on a locked card.
    if (eng::Text* count = m_MapFragmentCount.get())
        if (eng::Transform* row = count->gameObject().transform().parent())
            if (row != &transform()) row->gameObject().SetActive(state_ != State::Unlocked);
}

void MapButton::ShowLocked(bool hidden) {
    Show(m_NotifyLocked, true);
    Show(m_MainPlayButton, false);
    Show(m_EndlessPlayButton, false);
    Show(m_EndlessLocked, false);
    // Off for both locked states at first; the fragment check at the end turns the button and glow
    // back on. A card set up again thus keeps no offer from before.
    Show(m_UnlockDungeonButton, false);
    Show(m_UnlockGlow, false);
    SetText(m_DungeonName, kHidden);
    SetText(m_DungeonDescription, kHidden);
    SetSprite(m_DungeonIcon, m_TransparentSprite);
    SetSprite(m_BossKeyIcon, m_TransparentSprite);
    SetText(m_BossKeyCount, "");
    // A hidden card stops here, so it gives away no cost and never asks the map to centre on it.
    if (hidden) {
        SetText(m_MapFragmentCount, kHidden);
        return;
    }
    PlayerDataManager* profile = PlayerDataManager::Instance();
    const int held = profile ? profile->MapFragments : 0;
    const int cost = m_DungeonSet->MagFragmentCost;
    // Holding 3 against a cost of 5 shows "3/5" and ends below; 5 goes on to offer the unlock. The
    // held number is not capped, so 7 shows "7/5".
    SetText(m_MapFragmentCount, std::to_string(held) + "/" + std::to_string(cost));
    if (held < cost) return;
    Show(m_UnlockDungeonButton, true);
    Show(m_UnlockGlow, true);
    if (eng::Animator* a = m_UnlockAnimator.get()) a->SetTrigger("CanUnlock");
    // This often runs while the list is still being filled, before the cards are laid out.
    // CenterButton therefore notes the target and scrolls a little later.
    if (MapUIManager* map = MapUIManager::Instance())
        map->CenterButton(gameObject().GetComponent<eng::RectTransform>());
}

void MapButton::ShowUnlocked() {
    Show(m_NotifyLocked, false);
    Show(m_UnlockDungeonButton, false);
    Show(m_UnlockGlow, false);
    Show(m_MainPlayButton, true);
    Show(m_EndlessPlayButton, true);
    // The endless control itself stays visible on an unlocked card; its lock lies over it until
    // the mode is available.
    Show(m_EndlessLocked, !EndlessAvailable());
    SetText(m_DungeonName, m_DungeonSet->DungeonDisplayName);
    SetText(m_DungeonDescription, m_DungeonSet->DungeonDesription);
    SetSprite(m_DungeonIcon, m_DungeonSet->DungeonIcon);
    SetSprite(m_BossKeyIcon, m_DungeonSet->BossKeyIcon);
    SetText(m_BossKeyCount, BossKeyText());
    ShowPossibleLoot();
}

bool MapButton::EndlessAvailable() const {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile || !profile->EndlessModeUnlocks) return false;
    const std::vector<bool>& unlocks = profile->EndlessModeUnlocks->UnlockedStages;
    const int level = m_DungeonSet->StageLockLevel;
    // The list is indexed by lock level, and a level past its end counts as locked: with 3
    // entries, level 3 is refused. The test for a negative level comes before the cast, which
    // would turn -1 into a huge index.
    return level >= 0 && static_cast<size_t>(level) < unlocks.size() && unlocks[static_cast<size_t>(level)];
}

// Needs two lookups: the catalogue gives the boss shard whose Usage is this set's DungeonID, then
// the save is searched for a record whose ID equals that item's ItemName. The first match counts
// in both, and a miss at any step gives "0".
std::string MapButton::BossKeyText() const {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return "0";
    std::string keyName;
    for (const auto& item : inventory->InventoryData.SpellShardInventory)
        if (item && item->ItemType == ItemType::BossShard && item->Usage == m_DungeonSet->DungeonID) {
            keyName = item->ItemName;
            break;
        }
    if (keyName.empty()) return "0";
    for (const ItemSave& saved : inventory->InventorySave.SpellShardInventory)
        if (saved.ID == keyName) return std::to_string(saved.count);
    return "0";
}

void MapButton::ShowPossibleLoot() {
    eng::GameObject* parent = m_PossibleLootParent.get();
    if (!parent) return;
    // A button set up again (after its unlock) shows its loot once, not twice.
    for (eng::Transform* child : parent->transform().children()) world().Destroy(&child->gameObject());
    // Loot comes before shards in the row, both in the order of the set's lists. A missing
    // template skips its own kind and leaves the other.
    if (eng::GameObject* loot = m_PossibleLootTemplate.get())
        for (const eng::Sprite* sprite : m_DungeonSet->LootIcons) {
            eng::GameObject* picture = world().Instantiate(*loot, parent);
            picture->transform().localScale = {1, 1, 1};
            if (auto* image = picture->GetComponent<eng::Image>()) image->sprite = sprite;
        }
    if (eng::GameObject* shard = m_PossibleShardTemplate.get())
        for (const eng::Sprite* sprite : m_DungeonSet->SpellShardIcons) {
            eng::GameObject* picture = world().Instantiate(*shard, parent);
            picture->transform().localScale = {1, 1, 1};
            std::vector<eng::Image*> images;
            ImagesOf(*picture, images);
            // Entry 0 is the backing on the picture's root and entry 1 the icon inside it. With
            // fewer than two images the sprite is not placed, so the backing is never overwritten.
            if (images.size() >= 2) images[1]->sprite = sprite;
        }
}

void MapButton::UnlockDungeon() {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // Only the next dungeon unlocks, once, and only for fragments held: a second press before the animation
    // ends would otherwise unlock the dungeon after it too.
    if (state_ != State::Next || !profile || profile->MapFragments < m_DungeonSet->MagFragmentCost) return;
    // Set ahead of the widgets, which look locked until UnlockSequence rebuilds them. This value
    // is what turns a second press away in the meantime.
    state_ = State::Unlocked;
    Show(m_UnlockDungeonButton, false);
    if (eng::Animator* a = m_UnlockAnimator.get()) a->SetTrigger("Unlock");
    // Zero starts the burst: Update calls PlayUnlock as long as this is not negative.
    unlockTime_ = 0;
    if (eng::Image* burst = m_UnlockBurst.get()) burst->gameObject().SetActive(true);
    profile->ClearMapFragment();
    profile->UnlockNextStage();
    // UnlockedStages is read after UnlockNextStage, so the event reports the number as it stands
    // after the unlock.
    MapFragmentVerificationManager::SendZoneUnlock(world(), profile->UnlockedStages);
    UThread::StartThread(WhileOwnerLives(this, &MapButton::UnlockSequence), "default");
}

void MapButton::UnlockSequence(UThread& thread) {
    // Returning without End leaves the thread running. With the default time of 1, the first call
    // at or past one second rebuilds the card.
    if (thread.timeLive() < m_UnlockAnimationTime) return;
    // The state is worked out afresh from the profile, which UnlockDungeon has already advanced,
    // so the name, loot and play controls now appear.
    SetupButton(m_DungeonSet);
    thread.End();
}

void MapButton::OnClick() {
    // Clears an endless choice left from an earlier press, which the profile would otherwise carry
    // into this run.
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) profile->EndlessMode = false;
    if (MapUIManager* map = MapUIManager::Instance()) map->SelectDungeonSet(m_DungeonSet);
}

void MapButton::OnClickEndless() {
    // The lock over the control stops a finger; this stops a script or tool pressing it by name.
    if (state_ != State::Unlocked || !EndlessAvailable()) return;
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) profile->EndlessMode = true;
    if (MapUIManager* map = MapUIManager::Instance()) map->SelectDungeonSet(m_DungeonSet);
}

void MapButton::BindControls() {
    if (!m_DungeonSet) return;
    // The listeners hold this reference instead of a bare pointer and test it at each press, so
    // one that no longer resolves makes the press do nothing.
    eng::Ref<MapButton> self = this;
    auto bind = [&](const eng::ObjRef& control, const char* prefix, void (MapButton::*action)()) {
        eng::GameObject* obj = control.get();
        if (!obj) return;
        // A set with the ID "Crypt" gets a control named "Play_Crypt". The card finds its controls
        // by reference, so renaming them breaks nothing here.
        obj->SetName(prefix + m_DungeonSet->DungeonID);
        if (auto* button = obj->GetComponent<eng::Button>()) {
            // Binding the same card again leaves one listener, so a press does not run its action
            // twice.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([self, action] {
                if (MapButton* b = self.get()) (b->*action)();
            });
        }
    };
    bind(m_MainPlayButton, kPlayPrefix, &MapButton::OnClick);
    bind(m_EndlessPlayButton, kEndlessPrefix, &MapButton::OnClickEndless);
    bind(m_UnlockDungeonButton, kUnlockPrefix, &MapButton::UnlockDungeon);
}

void MapButton::Update() {
    // Comes before the glow test, because the burst has to advance even when the glow is missing
    // or off.
    if (unlockTime_ >= 0) PlayUnlock();
    eng::GameObject* glow = m_UnlockGlow.get();
    if (!glow || !glow->activeInHierarchy()) return;
    // Breathes between 0.94 and 1.06, one breath taking about 2.1 seconds (2 pi / 3).
    float s = 1 + 0.06f * std::sin(world().time.time * 3.0f);
    // While the card unlocks its glow swells out with the burst.
    if (unlockTime_ >= 0) s += 0.5f * eng::Clamp01(unlockTime_ / std::max(m_UnlockAnimationTime, 0.01f));
    glow->transform().localScale = {s, s, 1};
}

// The lock pops and goes in the first half; the ring spreads and fades over the whole of the unlock's time.
void MapButton::PlayUnlock() {
    unlockTime_ += world().time.deltaTime;
    // The floor of 0.01 keeps an animation time of 0 from dividing by zero; the burst is then over
    // almost at once.
    const float t = eng::Clamp01(unlockTime_ / std::max(m_UnlockAnimationTime, 0.01f));
    if (eng::Image* burst = m_UnlockBurst.get()) {
        // Fast at first, then slowing: at t = 0.5 the spread is already 0.75, which gives a scale
        // of 1.35 on the way from 0.3 to 1.7, while the alpha has fallen to 0.5.
        const float spread = 1 - (1 - t) * (1 - t);
        const float s = 0.3f + 1.4f * spread;
        burst->transform().localScale = {s, s, 1};
        burst->color = burst->color.WithAlpha(1 - t);
        if (t >= 1) burst->gameObject().SetActive(false);
    }
    if (eng::GameObject* lock = m_NotifyLocked.get()) {
        // Half a sine wave squeezed into the first half: 1 at the start, 1.35 at t = 0.25 and back
        // to 1 at t = 0.5. The cap on t * 2 holds it there afterwards.
        const float pop = 1 + 0.35f * std::sin(eng::kPi * std::min(t * 2, 1.0f));
        lock->transform().localScale = {pop, pop, 1};
        if (t >= 0.5f && lock->activeSelf()) {
            lock->SetActive(false);
            lock->transform().localScale = {1, 1, 1};
        }
    }
    // Back to the idle value, so Update stops calling this and the glow returns to plain
    // breathing.
    if (t >= 1) unlockTime_ = -1;
}

// Any new reference to a part of the card needs a line here, or the copies would go on changing
// the template's part. The loot and shard templates are left out because they are objects outside
// the card, which its copies share.
void MapButton::OnInstantiated(const eng::InstantiateMap& map) {
    Repoint(m_DungeonName, map);
    Repoint(m_DungeonDescription, map);
    Repoint(m_DungeonIcon, map);
    Repoint(m_BossKeyCount, map);
    Repoint(m_BossKeyIcon, map);
    Repoint(m_UnlockDungeonButton, map);
    Repoint(m_UnlockGlow, map);
    Repoint(m_UnlockBurst, map);
    Repoint(m_UnlockAnimator, map);
    Repoint(m_MainPlayButton, map);
    Repoint(m_EndlessPlayButton, map);
    Repoint(m_EndlessLocked, map);
    Repoint(m_NotifyLocked, map);
    Repoint(m_PossibleLootParent, map);
    Repoint(m_MapFragmentCount, map);
    Repoint(m_LootLabel, map);
}
