/*
 * Runs the brewing table, where two ingredients in slots A and B become a potion after a timed
 * brew, or a known recipe is brewed straight from a list. A dropped ingredient goes through
 * SetIngredient, which also takes ingredients out again. BeginBrewing starts a task that runs
 * WaitForBrew until the time is up; BrewPotion then picks the recipe and uses up the ingredients.
 * Quick brewing goes from ConfirmQuickBrewing through a dialog to one of the two QuickBrew
 * methods. A slot only refers to a held item: nothing leaves the inventory until a brew completes
 * or a quick brew is confirmed.
 */
#include "game/tower/brewing/BrewingManager.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/PotionRecipe.h"
#include "game/catalogue/content/SettingsReader.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/runtime/TouchInput.h"
#include "game/runtime/UThread.h"
#include "game/tower/brewing/BrewingScreen.h"
#include "game/tower/brewing/QuickRecipeButton.h"
#include "game/tower/brewing/SelectIngredientButton.h"
#include "game/ui/ConfirmationMessage.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/WidgetParts.h"

namespace {

using widgets::SetShown;
using widgets::SetText;

// Compares by ItemName, so the recipe's item and the player's need not be the same object. Null
// entries are skipped.
bool Needs(const PotionRecipe& recipe, const InventoryItem& item) {
    return std::any_of(recipe.IngredientsNeeded.begin(), recipe.IngredientsNeeded.end(), [&](const auto& entry) {
        return entry && entry->Item && entry->Item->ItemName == item.ItemName;
    });
}

void DestroyChildren(eng::World& world, const eng::ObjRef& holder) {
    if (eng::GameObject* h = holder.get())
        for (eng::Transform* child : h->transform().children()) world.Destroy(&child->gameObject());
}

template <class Entry, auto Method>
void BindClick(eng::GameObject* entry, Entry* component) {
    // The listener holds a Ref and resolves it at click time, so a click on an entry that a list
    // rebuild has destroyed does nothing instead of calling through a dangling pointer.
    eng::Ref<Entry> self(component);
    auto& click = entry->GetComponent<eng::Button>()->onClick;
    click.RemoveAllListeners();
    click.AddListener([self] {
        if (Entry* e = self.get()) (e->*Method)();
    });
}

}  // namespace

// ---- opening and closing

void BrewingManager::OnEnable() {
    if (TouchInput* touch = TouchInput::Instance())
        touch->AddInterfaceDragMessage(TouchMessage::Bind<&BrewingManager::DragIngredient>(this));
    // First opening only: the tutorial is shown and the gift ingredients are added, then the flag
    // is saved so they are not given again. This comes before ShowIngredientsForSlot, so the first
    // list already holds the gifts.
    if (!CloudVariables::BrewingInitialized()) {
        PlayerDataManager* profile = PlayerDataManager::Instance();
        if (profile && profile->hooks.ShowTutorial && m_TutorialData) profile->hooks.ShowTutorial(*m_TutorialData, {});
        if (InventoryManager* inventory = InventoryManager::Instance())
            for (const auto& gift : m_TutorialItems)
                if (gift && gift->Item) inventory->AddItemToInventory(gift->Item);
        CloudVariables::SetBrewingInitialized(true);
        CloudVariables::Save();
    }
    SetText(m_IngredientName, "");
    SetText(m_IngredientDescription, "");
    ShowIngredientsForSlot();
}

void BrewingManager::OnDisable() {
    if (TouchInput* touch = TouchInput::Instance())
        touch->RemoveDragMessage(TouchMessage::Bind<&BrewingManager::DragIngredient>(this));
    // Emptying the slots costs the player nothing, since a placed ingredient is still in the
    // inventory. A brew that finishes after this finds empty slots and uses nothing up.
    ClearSlot(0);
    ClearSlot(1);
}

void BrewingManager::OnDestroy() {
    // A brew still going when the screen closes ends with it; its ingredients stay with the player.
    if (UThread* task = brewTask_.get()) task->End();
    if (eng::GameObject* t = m_IngredientTemplate.get()) world().Destroy(t);
    if (eng::GameObject* t = m_RecipeTemplate.get()) world().Destroy(t);
}

// ---- slots

bool BrewingManager::SlotEmpty(const std::shared_ptr<InventoryItem>& slot) { return !slot || slot->ItemName.empty(); }

// An empty slot matches nothing, not even an item whose own name is empty.
bool BrewingManager::SameName(const std::shared_ptr<InventoryItem>& slot, const InventoryItem& item) {
    return !SlotEmpty(slot) && slot->ItemName == item.ItemName;
}

// Gives the first held item of that name, or null when there is none or no inventory. Quick
// brewing uses the result both as a test and as the object to remove.
std::shared_ptr<InventoryItem> BrewingManager::HeldIngredient(const std::string& name) {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return nullptr;
    for (const auto& item : inventory->InventoryData.IngredientInventory)
        if (item && item->ItemName == name) return item;
    return nullptr;
}

// A null item blanks the pictures. A null icon or marker leaves that picture as it is, which
// BrewPotion relies on to hide the ingredients while their bubbles stay.
void BrewingManager::ShowSlot(eng::Image* icon, eng::Image* marker, const InventoryItem* item) {
    if (icon) icon->sprite = item ? item->ItemIcon : m_TransparentSprite;
    if (marker) marker->sprite = item ? m_BubbleSprite : m_TransparentSprite;
}

void BrewingManager::ShowBrewButton() {
    SetShown(m_BrewButton, !SlotEmpty(m_IngredientA) && !SlotEmpty(m_IngredientB) && !brewing());
}

// With a slot emptied there can be no brew, so the button is hidden without asking ShowBrewButton.
// A number other than 0 or 1 empties no slot but still hides the button and rebuilds the list.
void BrewingManager::ClearSlot(int slot) {
    if (slot == 1) {
        m_IngredientB = nullptr;
        ShowSlot(m_IngredientBIcon.get(), m_SlotBubbleB.get(), nullptr);
    } else if (slot == 0) {
        m_IngredientA = nullptr;
        ShowSlot(m_IngredientAIcon.get(), m_SlotBubbleA.get(), nullptr);
    }
    SetShown(m_BrewButton, false);
    ShowIngredientsForSlot();
}

void BrewingManager::Play(eng::AudioSource* source, const eng::AudioClip* clip) {
    if (source && clip) source->PlayOneShot(clip);
}

// Unequip empties whichever slot holds that name, and neither if none does. Otherwise A is filled
// before B, and one ingredient cannot sit in both: with moss in A and B empty, moss again fails
// both tests and plays the failure sound, as does a third ingredient when both slots are full.
void BrewingManager::SetIngredient(const std::shared_ptr<InventoryItem>& Ingredient, bool Unequip) {
    if (!Ingredient) return;
    SetText(m_IngredientName, Ingredient->ItemName);
    SetText(m_IngredientDescription, Ingredient->Description);
    if (Unequip) {
        if (SameName(m_IngredientA, *Ingredient)) {
            m_IngredientA = nullptr;
            ShowSlot(m_IngredientAIcon.get(), m_SlotBubbleA.get(), nullptr);
        } else if (SameName(m_IngredientB, *Ingredient)) {
            m_IngredientB = nullptr;
            ShowSlot(m_IngredientBIcon.get(), m_SlotBubbleB.get(), nullptr);
        }
    } else if (SlotEmpty(m_IngredientA) && !SameName(m_IngredientB, *Ingredient)) {
        m_IngredientA = Ingredient;
        ShowSlot(m_IngredientAIcon.get(), m_SlotBubbleA.get(), Ingredient.get());
        Play(m_IngredientSound.get(), Ingredient->SFX);
    } else if (SlotEmpty(m_IngredientB) && !SameName(m_IngredientA, *Ingredient)) {
        m_IngredientB = Ingredient;
        ShowSlot(m_IngredientBIcon.get(), m_SlotBubbleB.get(), Ingredient.get());
        Play(m_IngredientSound.get(), Ingredient->SFX);
    } else {
        Play(m_IngredientSound.get(), m_FailedIngredient);
    }
    ShowBrewButton();
    ShowIngredientsForSlot();
    // Ends the drag for a drop that came through DragIngredient, which returns right after this
    // call. When nothing was being dragged it changes nothing the player sees.
    EndDrag();
}

// ---- the ingredient list

namespace {
const eng::Color kEntry{0.36f, 0.24f, 0.15f, 1};
const eng::Color kPlacedEntry{0.62f, 0.44f, 0.2f, 1};
}  // namespace

// Rebuilds the whole list, because an entry's Unequip flag and colour are set only when it is
// made. Callers must therefore change the slots before calling, or the entries show the old state.
void BrewingManager::ShowIngredientsForSlot() {
    SetShown(m_IngredientSelectObject, true);
    DestroyChildren(world(), m_IngredientHolder);
    InventoryManager* inventory = InventoryManager::Instance();
    const bool none = !inventory || inventory->InventoryData.IngredientInventory.empty();
    SetShown(m_NoIngredientMSG, none);
    if (none) return;
    eng::GameObject* holder = m_IngredientHolder.get();
    eng::GameObject* templ = m_IngredientTemplate.get();
    if (!holder || !templ) return;
    const auto& saved = inventory->InventorySave.IngredientInventory;
    for (const auto& item : inventory->InventoryData.IngredientInventory) {
        // Other item types get no entry. Fillers are listed because they can take a slot, although
        // BrewPotion does not let them choose a recipe.
        if (!item || (item->ItemType != ItemType::Ingredient && item->ItemType != ItemType::FillerIngredient)) continue;
        auto entrySave =
            std::find_if(saved.begin(), saved.end(), [&](const ItemSave& s) { return s.ID == item->ItemName; });
        eng::GameObject* entry = world().Instantiate(*templ, holder);
        entry->SetName(kIngredientPrefix + item->ItemName);
        entry->transform().localScale = {1, 1, 1};
        auto* button = entry->GetComponent<SelectIngredientButton>();
        // The saved record is matched by name and may be absent; the button then gets null.
        button->SetupButton(item, entrySave == saved.end() ? nullptr : &*entrySave);
        button->Unequip = SameName(m_IngredientA, *item) || SameName(m_IngredientB, *item);
        // An ingredient in the cauldron shows it: a tap takes it out again.
        if (eng::Image* backing = entry->GetComponent<eng::Image>())
            backing->color = button->Unequip ? kPlacedEntry : kEntry;
        BindClick<SelectIngredientButton, &SelectIngredientButton::OnClick>(entry, button);
    }
    if (ScrollList* list = m_IngredientList.get()) list->Layout();
}

// ---- dragging

void BrewingManager::BeginDrag(const std::shared_ptr<InventoryItem>& item) {
    // An ingredient already in a slot cannot be picked up a second time.
    if (!item || SameName(m_IngredientA, *item) || SameName(m_IngredientB, *item)) return;
    m_DragItem = item;
    if (eng::Image* image = m_DragIngredient.get()) image->sprite = item->ItemIcon;
    SetText(m_IngredientName, item->ItemName);
    SetText(m_IngredientDescription, item->Description);
    m_IsDragging = true;
    // The finger now carries an ingredient: the list under it stays where it is.
    if (ScrollList* list = m_IngredientList.get()) list->Hold();
}

void BrewingManager::DragIngredient(eng::Touch touch) {
    // The listener stays registered while the screen is enabled, so touches that carry no
    // ingredient arrive here too and are ignored.
    if (!m_IsDragging) return;
    if (eng::Image* image = m_DragIngredient.get()) {
        auto* rt = image->gameObject().GetComponent<eng::RectTransform>();
        const eng::Canvas* canvas = nullptr;
        // Climbs from the dragged picture to the nearest canvas, whose scale turns the touch
        // position into canvas units: at a scale of 2, a touch at (600, 400) puts the picture at
        // (300, 200). Without a canvas or a positive scale the position is used unchanged.
        for (const eng::Transform* t = &image->gameObject().transform(); t && !canvas; t = t->parent())
            canvas = t->gameObject().GetComponent<eng::Canvas>();
        const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
        if (rt) rt->anchoredPosition = touch.position * (1.0f / scale);
    }
    if (touch.phase == eng::TouchPhase::Ended) {
        if (TakesDrop(touch.position)) {
            // SetIngredient ends the drag itself, whether or not a slot accepts the ingredient, so
            // no EndDrag is needed before returning.
            SetIngredient(m_DragItem, false);
            return;
        }
        EndDrag();
    } else if (touch.phase == eng::TouchPhase::Canceled) {
        // A touch the platform took away places nothing, but the ingredient must not stay on the finger.
        EndDrag();
    }
}

namespace {

const eng::RectTransform* RectOf(const eng::GameObject* obj) {
    return obj ? obj->GetComponent<eng::RectTransform>() : nullptr;
}

const eng::RectTransform* RectOf(const eng::Image* image) { return image ? RectOf(&image->gameObject()) : nullptr; }

}  // namespace

// Works on screen rectangles, so it takes the raw touch position and not the scaled one. With
// bubble centres at (100, 300) and (300, 300) the spot between them is (200, 300); a drop at (200,
// 340) is 40 away and counts when DragDistance is 40 or more.
bool BrewingManager::TakesDrop(eng::Vec2 point) const {
    const auto* a = RectOf(m_SlotBubbleA.get());
    const auto* b = RectOf(m_SlotBubbleB.get());
    // The design's spot between the slots, kept for screens without a cauldron of their own; a player aims at the
    // pot, so all of it and both slots take the ingredient too.
    if (a && b && (point - (a->ScreenRect().center() + b->ScreenRect().center()) * 0.5f).Magnitude() <= DragDistance)
        return true;
    // A missing or hidden target takes no drop.
    for (const eng::RectTransform* target : {RectOf(m_Cauldron.get()), a, b})
        if (target && target->gameObject().activeInHierarchy() && target->ScreenRect().Contains(point)) return true;
    return false;
}

// Resets the flag and the picture only. m_DragItem keeps its last value, so m_IsDragging alone
// tells whether it is current.
void BrewingManager::EndDrag() {
    if (eng::Image* image = m_DragIngredient.get()) image->sprite = m_TransparentSprite;
    m_IsDragging = false;
}

// ---- brewing

void BrewingManager::BeginBrewing() {
    // Repeats the conditions of the brew button, so a call made at any other moment starts
    // nothing. A second start would overwrite brewTask_ while the first task is still running.
    if (brewing() || SlotEmpty(m_IngredientA) || SlotEmpty(m_IngredientB)) return;
    SetShown(m_BrewButton, false);
    brewTask_ = UThread::StartThread(WhileOwnerLives(this, &BrewingManager::WaitForBrew), kBrewTask);
}

// Runs repeatedly until the task is ended. AudioStarted lets only the first pass of a brew start
// the sound and the particles.
void BrewingManager::WaitForBrew(UThread& task) {
    if (!AudioStarted) {
        AudioStarted = true;
        if (eng::AudioSource* s = m_BrewingSound.get()) s->Play();
        if (eng::ParticleSystem* ps = m_BrewParticles.get()) {
            ps->gameObject().SetActive(true);
            ps->Play();
        }
    }
    // Returning without ending the task means another pass later. With a BrewTime of 3, passes at
    // 1 and 2 stop here and one at 3 goes on.
    if (task.timeLive() < BrewTime) return;
    if (eng::ParticleSystem* ps = m_BrewParticles.get()) {
        ps->Stop();
        ps->gameObject().SetActive(false);
    }
    // Let go before BrewPotion, which can reach ShowBrewButton, and that keeps the button hidden
    // as long as brewing() holds.
    brewTask_.Reset();
    BrewPotion();
    // Cleared so that the next brew starts its sound and particles again.
    AudioStarted = false;
    task.End();
}

void BrewingManager::BrewPotion() {
    // Only the icons vanish; the null markers leave the bubbles in place until ResetBrewing.
    ShowSlot(m_IngredientAIcon.get(), nullptr, nullptr);
    ShowSlot(m_IngredientBIcon.get(), nullptr, nullptr);
    InventoryManager* inventory = InventoryManager::Instance();
    // A slot emptied by a tap while the pot bubbled: nothing to brew, nothing used up.
    if (SlotEmpty(m_IngredientA) || SlotEmpty(m_IngredientB) || !inventory) {
        if (eng::AudioSource* s = m_BrewingSound.get()) s->Stop();
        // Puts back the icon of a slot that is still filled, since both were blanked above.
        ShowSlot(m_IngredientAIcon.get(), m_SlotBubbleA.get(),
                 SlotEmpty(m_IngredientA) ? nullptr : m_IngredientA.get());
        ShowSlot(m_IngredientBIcon.get(), m_SlotBubbleB.get(),
                 SlotEmpty(m_IngredientB) ? nullptr : m_IngredientB.get());
        ShowBrewButton();
        return;
    }
    // These copies keep both items at hand after the slots are emptied below.
    const std::shared_ptr<InventoryItem> a = m_IngredientA;
    const std::shared_ptr<InventoryItem> b = m_IngredientB;
    // The first ingredient collects every recipe that needs it, and the second narrows them. If A
    // fits recipes 1 and 2 and B fits 2 and 3, only 2 remains; if B fits only 3, none does. A
    // filler is passed over, so the other ingredient decides alone, as B also does when A fits no
    // recipe. Two fillers leave the list empty.
    std::vector<std::shared_ptr<PotionRecipe>> candidates;
    if (a->ItemType != ItemType::FillerIngredient)
        for (const auto& r : AllPotions)
            if (r && Needs(*r, *a)) candidates.push_back(r);
    if (b->ItemType != ItemType::FillerIngredient) {
        if (!candidates.empty()) {
            std::erase_if(candidates, [&](const auto& r) { return !Needs(*r, *b); });
        } else {
            for (const auto& r : AllPotions)
                if (r && Needs(*r, *b)) candidates.push_back(r);
        }
    }

    inventory->RemoveFromInventory(a);
    inventory->RemoveFromInventory(b);
    // Emptied before the list is rebuilt; otherwise an ingredient the player still holds more of
    // would be shown as placed.
    m_IngredientA = nullptr;
    m_IngredientB = nullptr;
    ShowIngredientsForSlot();
    SetText(m_IngredientName, "");
    SetText(m_IngredientDescription, "");

    // When several recipes remain, the first in AllPotions order wins; when none does, the mystery
    // potion is made. A recipe without a resulting potion gives a null source, and then nothing is
    // added to the inventory.
    const std::shared_ptr<PotionRecipe> recipe = candidates.empty() ? m_MysteryPotion : candidates.front();
    const std::shared_ptr<Potion> source =
        recipe && recipe->ResultingPotion ? recipe->ResultingPotion->potion : nullptr;
    std::shared_ptr<Potion> made = source ? inventory->AddItemToInventory(source, world().random.Range(1, 5)) : nullptr;
    SetShown(m_FinishedPotionPanel, true);
    // A mystery potion hides its potency and teaches no recipe; it is drawn from the source
    // potion, while a matched recipe shows the potion actually added.
    if (candidates.empty()) {
        if (eng::Image* icon = m_FinishedPotionIcon.get()) icon->sprite = source ? source->icon : nullptr;
        SetText(m_FinishedPotionName, source ? source->name : "");
        SetText(m_FinishedPotionPotency, "???");
        SetShown(m_NewRecipeLearned, false);
    } else {
        if (eng::Image* icon = m_FinishedPotionIcon.get()) icon->sprite = made ? made->icon : nullptr;
        SetText(m_FinishedPotionName, made ? made->name : "");
        // The potency is rounded down: 87.9 is shown as "87%".
        SetText(m_FinishedPotionPotency,
                made ? std::to_string(static_cast<long long>(std::floor(made->Effectiveness()))) + "%" : "");
        const auto& known = inventory->InventorySave.KnownPotions;
        // Must be read before AddKnownPotion, after which the name would count as known and the
        // new recipe notice would not appear.
        const bool learned = std::find(known.begin(), known.end(), recipe->RecipeName) == known.end();
        SetShown(m_NewRecipeLearned, learned);
        if (learned) {
            inventory->AddKnownPotion(recipe->RecipeName);
            TowerScreens::Note("learned", recipe->RecipeName);
        }
    }
    if (made) TowerScreens::Note("brewed", made->name);
    if (eng::AudioSource* s = m_BrewingSound.get()) s->Stop();
    Play(m_BrewCompleteSound.get(), m_BrewCompleteSound ? m_BrewCompleteSound->clip : nullptr);
    SetShown(m_ResetButton, true);
}

// Clears what BrewPotion left on show. The slots themselves were already emptied there, so only
// their bubbles, the panel and the buttons are left to reset.
void BrewingManager::ResetBrewing() {
    Play(m_PutAwaySound.get(), m_PutAwaySound ? m_PutAwaySound->clip : nullptr);
    if (eng::Image* m = m_SlotBubbleA.get()) m->sprite = m_TransparentSprite;
    if (eng::Image* m = m_SlotBubbleB.get()) m->sprite = m_TransparentSprite;
    SetShown(m_ResetButton, false);
    SetShown(m_FinishedPotionPanel, false);
    SetShown(m_NewRecipeLearned, false);
}

// ---- the recipe list and quick brewing

void BrewingManager::ShowKnownRecipes() {
    // Rebuilt from nothing at each call; both quick brews call it once they have taken their
    // ingredients.
    SetShown(m_KnownRecipesObject, true);
    DestroyChildren(world(), m_RecipeHolder);
    InventoryManager* inventory = InventoryManager::Instance();
    const bool none = !inventory || inventory->InventorySave.KnownPotions.empty();
    SetShown(m_NoRecipeMSG, none);
    if (none) return;
    eng::GameObject* holder = m_RecipeHolder.get();
    eng::GameObject* templ = m_RecipeTemplate.get();
    if (!holder || !templ) return;
    std::vector<std::string> listed;
    for (const std::string& name : inventory->InventorySave.KnownPotions) {
        // A learned name no recipe carries has nothing to show; a name learned twice is listed once.
        auto recipe = std::find_if(AllPotions.begin(), AllPotions.end(),
                                   [&](const auto& r) { return r && r->RecipeName == name; });
        if (recipe == AllPotions.end() || std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
        listed.push_back(name);
        eng::GameObject* entry = world().Instantiate(*templ, holder);
        entry->SetName(kQuickRecipePrefix + name);
        entry->transform().localScale = {1, 1, 1};
        auto* button = entry->GetComponent<QuickRecipeButton>();
        button->SetupButton(*recipe);
        BindClick<QuickRecipeButton, &QuickRecipeButton::OnClick>(entry, button);
    }
    if (ScrollList* list = m_RecipeList.get()) list->Layout();
}

ConfirmationMessage* BrewingManager::Dialog() {
    // Looked up on first use and then kept; an empty reference is looked up again.
    if (!m_ConfirmationMessage) m_ConfirmationMessage = ConfirmationMessage::Instance();
    return m_ConfirmationMessage.get();
}

// A warning offers nothing to confirm, so onYes is dropped even if one is passed.
void BrewingManager::ShowDialog(const std::string& message, bool warning, std::function<void()> onYes) {
    if (ConfirmationMessage* dialog = Dialog())
        dialog->Ask(message, warning ? ConfirmationType::Warning : ConfirmationType::Decision,
                    warning ? nullptr : std::move(onYes));
}

void BrewingManager::ConfirmQuickBrewing(const std::shared_ptr<PotionRecipe>& recipe) {
    if (!recipe) return;
    // Kept in a member because the two dialog callbacks take no recipe; they read it when the
    // player agrees.
    m_SelectedQuickRecipe = recipe;
    const auto& needed = recipe->IngredientsNeeded;
    auto held = [](const std::shared_ptr<ItemDataScriptable>& entry) {
        return entry && entry->Item && HeldIngredient(entry->Item->ItemName) != nullptr;
    };
    // The size test comes first so that needed[0] and needed[1] exist before they are read.
    if (needed.size() >= 2 && held(needed[0]) && held(needed[1])) {
        ShowDialog(kMessageBrew, false, IfOwnerLives(this, &BrewingManager::QuickBrewWithIngredients));
        return;
    }
    // One alterna stands in for each ingredient not held, and a null entry counts as not held.
    // With two needed and one held the price is 1: a player with 0 gets the warning, one with 1 or
    // more gets the offer.
    AlternaToUse =
        static_cast<int32_t>(std::count_if(needed.begin(), needed.end(), [&](const auto& e) { return !held(e); }));
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile || profile->IngredientAlternative < AlternaToUse) {
        ShowDialog(kMessageShort, true, nullptr);
        return;
    }
    ShowDialog(kMessageAlterna, false, IfOwnerLives(this, &BrewingManager::QuickBrewWithAlternative));
}

// The shared last step of both quick brews. It takes nothing from the player, so the caller must
// remove the ingredients or alterna first.
void BrewingManager::AddPotion(const std::shared_ptr<PotionRecipe>& recipe) {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory || !recipe || !recipe->ResultingPotion || !recipe->ResultingPotion->potion) return;
    auto made = inventory->AddItemToInventory(recipe->ResultingPotion->potion, world().random.Range(1, 5));
    if (made) TowerScreens::Note("brewed", made->name);
    Play(m_BrewCompleteSound.get(), m_BrewCompleteSound ? m_BrewCompleteSound->clip : nullptr);
}

void BrewingManager::QuickBrewWithIngredients() {
    const std::shared_ptr<PotionRecipe> recipe = m_SelectedQuickRecipe;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!recipe || !inventory) return;
    // Each ingredient is looked up by name because the inventory has to be given the player's own
    // item, not the one the recipe refers to.
    for (const auto& entry : recipe->IngredientsNeeded)
        if (entry && entry->Item)
            if (auto held = HeldIngredient(entry->Item->ItemName)) inventory->RemoveFromInventory(held);
    ShowIngredientsForSlot();
    ShowKnownRecipes();
    AddPotion(recipe);
}

void BrewingManager::QuickBrewWithAlternative() {
    const std::shared_ptr<PotionRecipe> recipe = m_SelectedQuickRecipe;
    InventoryManager* inventory = InventoryManager::Instance();
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!recipe || !inventory || !profile) return;
    // The count was taken when the dialog opened; the player cannot have spent alterna since, but a cloud
    // reload could have lowered it.
    if (profile->IngredientAlternative < AlternaToUse) return;
    // Alterna pays for the missing ingredients and the loop below removes those that are held: a
    // recipe of two with one held costs one alterna and that one ingredient.
    profile->RemoveAltIngredient(AlternaToUse);
    for (const auto& entry : recipe->IngredientsNeeded)
        if (entry && entry->Item)
            if (auto held = HeldIngredient(entry->Item->ItemName)) inventory->RemoveFromInventory(held);
    AddPotion(recipe);
    ShowKnownRecipes();
}

// ---- the screen and the headless summary

eng::GameObject* BrewingManager::BuildScreen(eng::World& world, eng::GameObject* canvas,
                                             const ContentDatabase& content) {
    // TowerScreenTable stores this method's address in its "brewing" row, so its signature has to
    // stay in step with the other screen builders.
    return brewingscreen::Build(world, canvas, content);
}
