/*
 * Takes the player from the map to a dungeon. ShowMap fills the list with cards; a press on one
 * reaches SelectDungeonSet, which stores the choice, brings up the potion screen and registers
 * what follows an advertisement. When the preparation finishes, CheckAd either loads the
 * advertisement scene, whose callbacks go on to StartDungeon, or starts the dungeon directly.
 * StartRun is the short way, without the potion screen, advertisement or stamina.
 */
#include "game/tower/map/MapUIManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/PotionBelt.h"
#include "game/catalogue/SpellBook.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/AdManager.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/runtime/SceneNames.h"
#include "game/runtime/UThread.h"
#include "game/tower/map/MapButton.h"
#include "game/tower/map/MapScreen.h"
#include "game/tower/potions/PreparePotionUI.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerScreens.h"
#include "services/NetworkReachability.h"

namespace {

// The map's own entries in the advertising lists, told apart from anyone else's by their type.
struct MapAdCallback {
    // A plain pointer to a static function, so the entry does not depend on a manager still being
    // there when the advertisement ends.
    void (*call)();
    void operator()() const { call(); }
};

// Entries of other types keep their place and the new ones go to the end in the order given:
// other, map, map becomes other, ResetStamina, StartDungeon. Finding them by type works only while
// they are wrapped in MapAdCallback; a bare function pointer would be missed.
void Replace(AdManager::AfterAdList& list, std::initializer_list<void (*)()> calls) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const AdManager::AfterAdFunction& f) { return f.target<MapAdCallback>() != nullptr; }),
               list.end());
    for (void (*call)() : calls) list.push_back(MapAdCallback{call});
}

// Unlike Replace, this drops the entries of others too.
void EmptyAdLists() {
    if (AdManager* ads = AdManager::Instance()) {
        ads->AfterAdFinished = {};
        ads->AfterAdSkipped = {};
        ads->AfterAdFailed = {};
    }
}

}  // namespace

void MapUIManager::ShowMap() {
    BuildButtons();
    // The tutorial is shown once: the flag is set and saved after the call below, and later visits
    // end here.
    if (CloudVariables::MapInitialized() || !m_TutorialData) return;
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // Without a tutorial runner the flag stays clear, so the tutorial still comes once there is one.
    if (!profile || !profile->hooks.ShowTutorial) return;
    profile->hooks.ShowTutorial(*m_TutorialData, {});
    CloudVariables::SetMapInitialized(true);
    CloudVariables::Save();
}

void MapUIManager::BuildButtons() {
    eng::GameObject* parent = m_ButtonParent.get();
    eng::GameObject* original = m_DungeonButtonTemplate.get();
    if (!parent || !original) return;
    // The old cards go first, so opening the map again rebuilds the list instead of adding to it.
    for (eng::Transform* child : parent->transform().children()) world().Destroy(&child->gameObject());
    for (const std::shared_ptr<DungeonSet>& set : m_DungeonSets) {
        eng::GameObject* button = world().Instantiate(*original, parent);
        button->transform().localScale = {1, 1, 1};
        if (MapButton* b = button->GetComponent<MapButton>()) {
            // Has to come before BindControls, which takes the controls' names from the stored set
            // and does nothing without one.
            b->SetupButton(set);
            b->BindControls();
        }
    }
    // Waits until the loop is done, so that the cards are placed together.
    if (ScrollList* list = m_ScrollView.get()) list->Layout();
}

void MapUIManager::SelectDungeonSet(std::shared_ptr<DungeonSet> Set) {
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) profile->SelectedDungeonSet = std::move(Set);
    ListenForPreparation();
    RegisterAdCallbacks();
}

void MapUIManager::RegisterAdCallbacks() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // A second choice (the potion screen left unfinished, a dungeon chosen again) replaces the map's entries
    // instead of adding more: otherwise one advertisement would start the run twice.
    Replace(ads->AfterAdFinished, {&MapUIManager::ResetStamina, &MapUIManager::StartDungeon});
    Replace(ads->AfterAdSkipped, {&MapUIManager::ResetStamina, &MapUIManager::StartDungeon});
    // A failed advertisement still starts the run, but without ResetStamina: the timer is reset
    // after one that was finished or skipped. The lists are emptied last.
    Replace(ads->AfterAdFailed, {&MapUIManager::StartDungeon, &MapUIManager::AdFailed});
}

void MapUIManager::CheckAd() {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // Without a profile the stamina counts as 1, so no advertisement is asked for.
    const int stamina = profile ? profile->StaminaCount : 1;
    AdManager* ads = AdManager::Instance();
    const bool ready = ads && ads->isInitialized();
    const bool online = svc::NetworkReachability::InternetReachable();
    // All three are needed. At stamina 0 but offline, the run starts without an advertisement
    // instead of holding the player back.
    if (stamina <= 0 && ready && online) {
        world().LoadScene(scenes::kIntermediateAd);
    } else {
        // Reached with no stamina while online only if the advertisements were not ready, so they
        // are started up for a later run.
        if (stamina <= 0 && online && ads) ads->Initialize();
        StartDungeon();
        // This run has already started, so its entries must not stay behind and start it again
        // after some later advertisement.
        EmptyAdLists();
    }
    // Taken on both paths, and after the test, so the player's last point still buys a run without
    // an advertisement.
    if (profile) profile->RemoveStamina(1);
}

void MapUIManager::StartDungeon() {
    // Static, so it can run from the advertisement's callbacks; it asks for the current world and
    // does nothing if there is none.
    eng::World* world = eng::World::CurrentOrNull();
    if (!world) return;
    PrepareSpellBookIfEmpty();
    world->LoadScene(scenes::kDungeon);
}

void MapUIManager::ResetStamina() {
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) profile->ResetAdTimer();
}

void MapUIManager::AdFailed() { EmptyAdLists(); }

void MapUIManager::CenterButton(eng::Ref<eng::RectTransform> target) {
    // One target is kept: if a second card asks before the delay is over, both threads centre on
    // the later one.
    CenterTarget = target;
    UThread::StartThread(WhileOwnerLives(this, &MapUIManager::CenterAfterInitialize), "default");
}

void MapUIManager::CenterAfterInitialize(UThread& thread) {
    if (thread.timeLive() < kCenterDelay) return;
    thread.End();
    ScrollList* list = m_ScrollView.get();
    eng::RectTransform* target = CenterTarget.get();
    const eng::RectTransform* window = list ? list->gameObject().GetComponent<eng::RectTransform>() : nullptr;
    if (!target || !window) return;
    // Brings the positions up to date, since the target's place is read next.
    list->Layout();
    // A card at x 962 and 860 wide has its middle at 1392; in a window 1080 wide the offset is
    // 1392 - 540 = 852. The sum takes x as the card's left edge, which holds while its pivot is on
    // the left.
    const float centre = target->anchoredPosition.x + target->sizeDelta.x * 0.5f;
    list->SetOffset(centre - window->CanvasRect().width * 0.5f);
}

void MapUIManager::StartRun(eng::World& world, const std::shared_ptr<DungeonSet>& set, bool endless) {
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) {
        profile->SelectedDungeonSet = set;
        profile->EndlessMode = endless;
    }
    // Fills the belt as well as the book, because this way in skips the potion screen where the
    // player would have chosen.
    PrepareLoadout();
    world.LoadScene(scenes::kDungeon);
}

void MapUIManager::PrepareSpellBookIfEmpty() {
    // A book with no spell sends the apprentice out with nothing to cast but missiles.
    SpellManager* spells = SpellManager::Instance();
    if (!spells || !spells->PreparedSpellBook->spells.empty()) return;
    // Takes unlocked spells in inventory order until the slots are full; a null entry is passed
    // over and uses no slot.
    auto book = std::make_shared<SpellBook>();
    for (const auto& spell : spells->spellInventory.UnlockedSpells)
        if (spell && book->spells.size() < static_cast<size_t>(PlayerWizard::kSpellSlots))
            book->spells.push_back(spell);
    spells->UpdateSpellBook(book);
}

void MapUIManager::PrepareLoadout() {
    PrepareSpellBookIfEmpty();
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    // A belt whose potions were all drunk counts as empty.
    auto& prepared = inventory->PreparedPotions.potions;
    if (std::any_of(prepared.begin(), prepared.end(), [](const auto& p) { return p != nullptr; })) return;
    // Filled like the spell book: the first potions held, up to potionLimit, without the null
    // entries.
    PotionBelt belt;
    for (const auto& potion : inventory->InventoryData.PotionInventory)
        if (potion && belt.potions.size() < static_cast<size_t>(PotionBelt::potionLimit))
            belt.potions.push_back(potion);
    inventory->SetPreparedPotionBelt(belt);
}

void MapUIManager::ListenForPreparation() {
    // A potion screen from an earlier choice is shown again if it still exists; otherwise one is
    // opened and remembered.
    eng::GameObject* prep = m_PreparePotions.get();
    if (prep) {
        prep->SetActive(true);
    } else {
        prep = TowerScreens::Open(world(), kPotionScreen);
        m_PreparePotions = prep;
    }
    // If no screen could be opened, a PreparePotionUI already present is used; with neither,
    // nothing is listened to and the choice is merely stored.
    PreparePotionUI* screen = prep ? prep->GetComponentInChildren<PreparePotionUI>() : PreparePotionUI::Instance();
    // Added once however often a dungeon is chosen: one finish, one check, one run and one stamina.
    if (screen) screen->AddPrepFinished(PreparePotionUI::OnFinishPrep::Bind<&MapUIManager::CheckAd>(this));
}

// ---------------------------------------------------------------- the screen and the headless summary

eng::GameObject* MapUIManager::BuildScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    return mapscreen::Build(world, canvas, content);
}
