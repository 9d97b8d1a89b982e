#include "game/tower/potions/PreparePotionUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/ContentDatabase.h"
#include "game/catalogue/Potion.h"
#include "game/combat/PlayerWizard.h"
#include "game/progress/InventoryManager.h"
#include "game/tower/TowerScreens.h"
#include "game/tower/potions/OwnedPotionButton.h"
#include "game/tower/potions/PreparePotionButton.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/WidgetParts.h"

namespace {

using widgets::Caption;
using widgets::Picture;
using widgets::Place;
using widgets::Placed;

bool Held(const std::shared_ptr<Potion>& potion) {
    if (!potion || potion->name.empty()) return false;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return false;
    const auto& held = inventory->InventoryData.PotionInventory;
    return std::find(held.begin(), held.end(), potion) != held.end();
}

// The list entry every held potion is copied from.
eng::GameObject* BuildEntryTemplate(eng::World& world) {
    eng::GameObject* entry =
        Placed(world.CreateTemplate("OwnedPotion"), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {960, 190}});
    Picture(entry, {0.36f, 0.24f, 0.15f, 1});
    auto& button = entry->AddComponent<OwnedPotionButton>();
    eng::GameObject* icon =
        Placed(world.CreateObject("PotionIcon", entry), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {150, 150}});
    button.PotionIcon = &Picture(icon, eng::Color::White());
    eng::GameObject* name =
        Placed(world.CreateObject("PotionName", entry), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {190, 30}, {470, 70}});
    button.PotionName = &Caption(name, "", 44, palette::kParchment);
    button.PotionName->alignment = eng::TextAnchor::MiddleLeft;
    eng::GameObject* potency =
        Placed(world.CreateObject("PotionPotency", entry), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {190, -38}, {470, 56}});
    button.PotionPotency = &Caption(potency, "", 36, palette::kGold);
    button.PotionPotency->alignment = eng::TextAnchor::MiddleLeft;
    eng::GameObject* toggle =
        Placed(world.CreateObject("PrepareToggle", entry), {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {260, 120}});
    button.PrepareButton = &Picture(toggle, button.UnPreparedColor, true);
    toggle->AddComponent<eng::Button>();
    eng::GameObject* label = Placed(world.CreateObject("PrepareLabel", toggle), widgets::Stretch());
    button.PotionPrepText = &Caption(label, "prepare", 40, button.UnPreparedTextColor);
    return entry;
}

}  // namespace

void PreparePotionUI::OnEnable() { SetupPotions(); }

void PreparePotionUI::OnDestroy() {
    if (eng::GameObject* templ = UnlockedPotionButtonTemplate.get()) world().Destroy(templ);
}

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
    std::erase_if(belt.potions, [](const std::shared_ptr<Potion>& p) { return !Held(p); });
    inventory->SetPreparedPotionBelt(belt);

    eng::GameObject* templ = UnlockedPotionButtonTemplate.get();
    const auto& held = inventory->InventoryData.PotionInventory;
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
            click.RemoveAllListeners();
            click.AddListener([self] {
                if (OwnedPotionButton* b = self.get()) b->ClickButton();
            });
        }
    }
    if (eng::GameObject* none = m_NoPotionMSG.get()) none->SetActive(held.empty());
    if (ScrollList* l = list.get()) l->Layout();

    ShowPreparedPotions();
    CurrentPotionBelt = inventory->PreparedPotions;
    if (PlayerWizard::Exists()) AddPrepFinished(OnFinishPrep::Bind<&PreparePotionUI::UpdatePlayerWizardPotions>(this));
}

void PreparePotionUI::ShowPreparedPotions() {
    for (auto& slot : preparePotionButtons)
        if (PreparePotionButton* b = slot.get()) b->Unprepare();
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    const auto& belt = inventory->PreparedPotions.potions;
    for (size_t i = 0; i < belt.size() && i < preparePotionButtons.size(); ++i)
        if (PreparePotionButton* b = preparePotionButtons[i].get()) b->SetupButton(belt[i]);
}

void PreparePotionUI::StoreBelt() {
    if (InventoryManager* inventory = InventoryManager::Instance()) inventory->SetPreparedPotionBelt(CurrentPotionBelt);
    ShowPreparedPotions();
}

bool PreparePotionUI::PreparePotion(const std::shared_ptr<Potion>& potion, OwnedPotionButton* /*ownedPotionButton*/) {
    if (!potion) return false;
    if (CurrentPotionBelt.potions.size() > 2) return false;
    for (const auto& p : CurrentPotionBelt.potions)
        if (p && p->GUID == potion->GUID) return false;
    CurrentPotionBelt.potions.push_back(potion);
    StoreBelt();
    return true;
}

void PreparePotionUI::UnpreparePotion(const std::shared_ptr<Potion>& potion,
                                      PreparePotionButton* /*preparedPotionButton*/) {
    auto& belt = CurrentPotionBelt.potions;
    if (auto it = std::find(belt.begin(), belt.end(), potion); it != belt.end()) belt.erase(it);
    StoreBelt();
}

void PreparePotionUI::TurnEntryUnprepared(const std::shared_ptr<Potion>& potion) {
    if (!potion) return;
    // The entry of this very record if the list shows it, else the one its GUID leads to.
    OwnedPotionButton* entry = nullptr;
    for (const auto& [key, ref] : m_CreatedKnownButtons)
        if (OwnedPotionButton* b = ref.get(); b && b->m_Potion == potion) entry = b;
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
        for (auto& slot : wizard->potionBelt) slot = nullptr;
        const auto& belt = inventory->PreparedPotions.potions;
        for (size_t i = 0; i < belt.size() && i < wizard->potionBelt.size(); ++i) wizard->potionBelt[i] = belt[i];
        wizard->SetupPotionBelt();
    }
    PrepFinished.clear();
}

eng::GameObject* PreparePotionUI::BuildScreen(eng::World& world, eng::GameObject* canvas,
                                              const ContentDatabase& content) {
    eng::GameObject* root = Placed(world.CreateObject("PotionsScreen", canvas), widgets::Stretch());
    root->SetActive(false);  // built whole, then enabled: the list is made once everything is in place
    Picture(root, palette::kBacking, true);
    auto& ui = root->AddComponent<PreparePotionUI>();

    Caption(Placed(world.CreateObject("PotionsTitle", root), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {-300, 110}}),
            "Potion Belt", 76, palette::kGold);
    Caption(Placed(world.CreateObject("PotionsHint", root), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -170}, {-120, 70}}),
            "Choose up to three potions for your next run.", 38, palette::kParchment);

    // The belt: three positions across the top.
    for (int i = 0; i < PotionBelt::potionLimit; ++i) {
        const std::string name = kSlotPrefix + std::to_string(i);
        eng::GameObject* slot =
            Placed(world.CreateObject(name, root),
                   {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {(static_cast<float>(i) - 1) * 300.0f, -270}, {260, 260}});
        auto& button = slot->AddComponent<PreparePotionButton>();
        button.m_TransparentSprite = content.Picture("transparent");
        button.m_PotionBackground = &Picture(slot, button.m_PotionEmptyColour, true);
        eng::GameObject* icon =
            Placed(world.CreateObject(name + "Icon", slot), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200}});
        button.m_PotionIcon = &Picture(icon, button.m_TransparentSprite, eng::Color::White());
        eng::Ref<PreparePotionButton> self(&button);
        slot->AddComponent<eng::Button>().onClick.AddListener([self] {
            if (PreparePotionButton* b = self.get()) b->OnClick();
        });
        ui.preparePotionButtons.push_back(&button);
    }

    // The held potions, scrolling between the belt and the finishing button.
    ScrollList& list = ScrollList::Create(world, root, kListName,
                                          {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (300.0f - 600.0f) / 2}, {-60, -900}},
                                          palette::kListShade);
    ui.list = &list;
    ui.UnlockedPotionParent = list.content();
    eng::GameObject* none = Placed(world.CreateObject("NoPotionMessage", &list.gameObject()), widgets::Stretch());
    Caption(none, "You hold no potions.\nBrew some at the workbench.", 44, palette::kParchment);
    ui.m_NoPotionMSG = none;
    ui.UnlockedPotionButtonTemplate = BuildEntryTemplate(world);

    eng::GameObject* finish =
        Placed(world.CreateObject(kFinishButton, root), {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 90}, {560, 160}});
    Picture(finish, {0.78f, 0.55f, 0.2f, 1}, true);
    Caption(Placed(world.CreateObject("FinishLabel", finish), widgets::Stretch()), "Done", 56, palette::kInk);
    eng::Ref<PreparePotionUI> self(&ui);
    finish->AddComponent<eng::Button>().onClick.AddListener([self, w = &world] {
        PreparePotionUI* u = self.get();
        if (!u) return;
        // Opened from the tower with nothing waiting on the choice, finishing it puts the screen away.
        const bool waited = !u->PrepFinished.empty();
        u->FinishSelection();
        if (!waited) TowerScreens::Close(*w);
    });

    root->SetActive(true);
    return root;
}

void PreparePotionUI::Report(eng::Json& summary) {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    eng::Json belt = eng::Json::array();
    for (const auto& p : inventory->PreparedPotions.potions)
        if (p) belt.push_back(p->name);
    summary["belt"] = belt;
    summary["potions"] = inventory->InventoryData.PotionInventory.size();
}
