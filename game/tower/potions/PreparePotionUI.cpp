/*
 * Keeps a working belt, CurrentPotionBelt, in step with the inventory's PreparedPotions. Enabling
 * the screen runs SetupPotions, which cleans the stored belt, rebuilds the list and then takes the
 * working copy. Taps reach PreparePotion or UnpreparePotion, which edit that copy and pass it to
 * StoreBelt, and the positions are repainted from what the inventory then holds. FinishSelection
 * runs the registered handlers, among them the one that copies the belt to the wizard.
 */
#include "game/tower/potions/PreparePotionUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/Potion.h"
#include "game/combat/PlayerWizard.h"
#include "game/progress/InventoryManager.h"
#include "game/tower/potions/OwnedPotionButton.h"
#include "game/tower/potions/PotionsScreen.h"
#include "game/tower/potions/PreparePotionButton.h"
#include "game/ui/ScrollList.h"

namespace {

// Compares the record itself, not its GUID: another potion with the same GUID does not make this
// one held. A null potion, one without a name, or a missing inventory counts as not held.
bool Held(const std::shared_ptr<Potion>& potion) {
    if (!potion || potion->name.empty()) return false;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return false;
    const auto& held = inventory->InventoryData.PotionInventory;
    return std::find(held.begin(), held.end(), potion) != held.end();
}

}  // namespace

void PreparePotionUI::OnEnable() { SetupPotions(); }

void PreparePotionUI::OnDestroy() {
    if (eng::GameObject* templ = UnlockedPotionButtonTemplate.get()) world().Destroy(templ);
}

// Adding a handler twice has no effect, so enabling the screen repeatedly still leaves one wizard
// update in the list.
void PreparePotionUI::AddPrepFinished(const OnFinishPrep& handler) {
    if (std::find(PrepFinished.begin(), PrepFinished.end(), handler) == PrepFinished.end())
        PrepFinished.push_back(handler);
}

void PreparePotionUI::SetupPotions() {
    m_CreatedKnownButtons.clear();
    eng::GameObject* holder = UnlockedPotionParent.get();
    if (holder)
        for (eng::Transform* child : holder->transform().children()) world().Destroy(&child->gameObject());
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;

    // Positions emptied by drinking go, and so do potions the player no longer holds (sold, or replaced when
    // the inventory was read back from the cloud): a belt entry without its potion would go into a run.
    PotionBelt belt = inventory->PreparedPotions;
    // Erasing also closes gaps: a belt of A, null, B becomes A, B if both are held, which moves B
    // from position 2 to position 1.
    std::erase_if(belt.potions, [](const std::shared_ptr<Potion>& p) { return !Held(p); });
    inventory->SetPreparedPotionBelt(belt);

    eng::GameObject* templ = UnlockedPotionButtonTemplate.get();
    const auto& held = inventory->InventoryData.PotionInventory;
    // A missing holder or template skips just the entries; the message, the belt positions and the
    // wizard handler below are still dealt with.
    for (size_t i = 0; i < held.size() && holder && templ; ++i) {
        eng::GameObject* entry = world().Instantiate(*templ, holder);
        entry->transform().localScale = {1, 1, 1};
        OwnedPotionButton* button = entry->GetComponent<OwnedPotionButton>();
        button->SetupButton(held[i]);
        // Repeated GUIDs share a key; the first potion listed under it keeps it.
        m_CreatedKnownButtons.emplace(std::to_string(held[i] ? held[i]->GUID : 0), button);
        if (eng::GameObject* toggle = button->PrepareButton ? &button->PrepareButton->gameObject() : nullptr) {
            toggle->SetName(kTogglePrefix + std::to_string(i));
            eng::Ref<OwnedPotionButton> self(button);
            auto& click = toggle->GetComponent<eng::Button>()->onClick;
            // Cleared first so that one tap leads to one ClickButton call.
            click.RemoveAllListeners();
            click.AddListener([self] {
                if (OwnedPotionButton* b = self.get()) b->ClickButton();
            });
        }
    }
    if (eng::GameObject* none = m_NoPotionMSG.get()) none->SetActive(held.empty());
    if (ScrollList* l = list.get()) l->Layout();

    ShowPreparedPotions();
    // Taken after the cleaned belt was stored, so that later edits do not bring back potions
    // removed above.
    CurrentPotionBelt = inventory->PreparedPotions;
    // With a wizard present this leaves PrepFinished filled, and the finishing button then does
    // not close the screen itself.
    if (PlayerWizard::Exists()) AddPrepFinished(OnFinishPrep::Bind<&PreparePotionUI::UpdatePlayerWizardPotions>(this));
}

void PreparePotionUI::ShowPreparedPotions() {
    // Emptying every position first is what clears those past the belt's end: with one potion on
    // the belt, position 0 is filled again and positions 1 and 2 stay empty.
    for (auto& slot : preparePotionButtons)
        if (PreparePotionButton* b = slot.get()) b->Unprepare();
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    const auto& belt = inventory->PreparedPotions.potions;
    for (size_t i = 0; i < belt.size() && i < preparePotionButtons.size(); ++i)
        if (PreparePotionButton* b = preparePotionButtons[i].get()) b->SetupButton(belt[i]);
}

void PreparePotionUI::StoreBelt() {
    // Must come before the repaint, since ShowPreparedPotions reads the inventory's belt and not
    // CurrentPotionBelt.
    if (InventoryManager* inventory = InventoryManager::Instance()) inventory->SetPreparedPotionBelt(CurrentPotionBelt);
    ShowPreparedPotions();
}

bool PreparePotionUI::PreparePotion(const std::shared_ptr<Potion>& potion, OwnedPotionButton* /*ownedPotionButton*/) {
    if (!potion) return false;
    // With two potions on the belt a third still goes on; with three the belt is full.
    if (CurrentPotionBelt.potions.size() > 2) return false;
    // Duplicates are judged by GUID here, so of two held potions that share one, only one can be
    // on the belt at a time.
    for (const auto& p : CurrentPotionBelt.potions)
        if (p && p->GUID == potion->GUID) return false;
    CurrentPotionBelt.potions.push_back(potion);
    StoreBelt();
    return true;
}

void PreparePotionUI::UnpreparePotion(const std::shared_ptr<Potion>& potion,
                                      PreparePotionButton* /*preparedPotionButton*/) {
    auto& belt = CurrentPotionBelt.potions;
    // Removal goes by the record, unlike the duplicate check in PreparePotion. A potion that is
    // not on the belt leaves it unchanged.
    if (auto it = std::find(belt.begin(), belt.end(), potion); it != belt.end()) belt.erase(it);
    StoreBelt();
}

void PreparePotionUI::TurnEntryUnprepared(const std::shared_ptr<Potion>& potion) {
    if (!potion) return;
    // The entry of this very record if the list shows it, else the one its GUID leads to.
    OwnedPotionButton* entry = nullptr;
    for (const auto& [key, ref] : m_CreatedKnownButtons)
        if (OwnedPotionButton* b = ref.get(); b && b->m_Potion == potion) entry = b;
    // The map keeps one entry for each GUID, so a further potion with a repeated GUID is found
    // only by walking the list itself.
    if (eng::GameObject* holder = UnlockedPotionParent.get(); holder && !entry)
        for (eng::Transform* child : holder->transform().children())
            if (auto* b = child->gameObject().GetComponent<OwnedPotionButton>(); b && b->m_Potion == potion) entry = b;
    if (!entry)
        if (auto it = m_CreatedKnownButtons.find(std::to_string(potion->GUID)); it != m_CreatedKnownButtons.end())
            entry = it->second.get();
    if (entry && entry->PreparedPotion) entry->SwitchLook();
}

void PreparePotionUI::FinishSelection() {
    if (PrepFinished.empty()) return;
    // A handler may change the list (the wizard's copy clears it): call from a copy.
    std::vector<OnFinishPrep> handlers = PrepFinished;
    for (const OnFinishPrep& h : handlers) h();
}

void PreparePotionUI::UpdatePlayerWizardPotions() {
    PlayerWizard* wizard = PlayerWizard::Instance();
    InventoryManager* inventory = InventoryManager::Instance();
    if (wizard && inventory) {
        // Cleared first so that a belt shorter than the wizard's leaves no earlier potion in the
        // remaining places.
        for (auto& slot : wizard->potionBelt) slot = nullptr;
        const auto& belt = inventory->PreparedPotions.potions;
        for (size_t i = 0; i < belt.size() && i < wizard->potionBelt.size(); ++i) wizard->potionBelt[i] = belt[i];
        wizard->SetupPotionBelt();
    }
    // Drops all handlers, not just this one, and does so even without a wizard. SetupPotions
    // registers this one again the next time it finds a wizard.
    PrepFinished.clear();
}

eng::GameObject* PreparePotionUI::BuildScreen(eng::World& world, eng::GameObject* canvas,
                                              const ContentDatabase& content) {
    return potionsscreen::Build(world, canvas, content);
}
