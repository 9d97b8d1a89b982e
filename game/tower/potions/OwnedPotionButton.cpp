/*
 * Shows one potion and lets a click put it on the prepared belt or take it off. PreparedPotion
 * mirrors the belt: SetupButton reads it from the inventory, ClickButton changes it along with
 * PreparePotionUI, and ApplyLook turns it into text and colours.
 */
#include "game/tower/potions/OwnedPotionButton.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/NumberFormat.h"
#include "engine/World.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionBelt.h"
#include "game/progress/InventoryManager.h"
#include "game/tower/potions/PreparePotionUI.h"

// Maps each widget reference to its counterpart in the copy, so a copied button writes to its own
// parts.
void OwnedPotionButton::OnInstantiated(const eng::InstantiateMap& map) {
    PotionIcon = map.MapAs(PotionIcon.get());
    PotionName = map.MapAs(PotionName.get());
    PotionPotency = map.MapAs(PotionPotency.get());
    PotionPrepText = map.MapAs(PotionPrepText.get());
    PrepareButton = map.MapAs(PrepareButton.get());
}

void OwnedPotionButton::SetupButton(const std::shared_ptr<Potion>& potion) {
    m_Potion = potion;
    PreparedPotion = false;
    if (InventoryManager* inventory = InventoryManager::Instance()) {
        const auto& belt = inventory->PreparedPotions.potions;
        // Compares pointers, not contents: a separate object with equal values does not count as
        // prepared.
        PreparedPotion = potion && std::find(belt.begin(), belt.end(), potion) != belt.end();
    }
    if (!potion) return;
    if (eng::Image* icon = PotionIcon.get()) icon->sprite = potion->icon;
    if (eng::Text* name = PotionName.get()) name->text = potion->name;
    if (eng::Text* potency = PotionPotency.get()) potency->text = eng::FormatGeneral(potion->Effectiveness()) + "%";
    ApplyLook();
}

void OwnedPotionButton::ClickButton() {
    PreparePotionUI* ui = PreparePotionUI::Instance();
    if (PreparedPotion) {
        PreparedPotion = false;
        if (ui) ui->UnpreparePotion(m_Potion, nullptr);
        ApplyLook();
        return;
    }
    InventoryManager* inventory = InventoryManager::Instance();
    const size_t held = inventory ? inventory->PreparedPotions.potions.size() : 0;
    // Three potions fill the belt, so a click goes on with 0 to 2 held. Taking one off is handled
    // above and works on a full belt.
    if (held > 2) return;
    if (!ui || !ui->PreparePotion(m_Potion, this)) {
        // The belt refused it (it already carries a potion of the same GUID): the toggle stays as it was, so
        // it never claims a potion the belt does not hold.
        return;
    }
    PreparedPotion = true;
    ApplyLook();
}

// Flips only the flag and the look; the belt is not touched.
void OwnedPotionButton::SwitchLook() {
    PreparedPotion = !PreparedPotion;
    ApplyLook();
}

void OwnedPotionButton::ApplyLook() {
    if (eng::Text* text = PotionPrepText.get()) {
        text->text = PreparedPotion ? "prepared" : "prepare";
        text->color = PreparedPotion ? PrepareTextColor : UnPreparedTextColor;
    }
    if (eng::Image* back = PrepareButton.get()) back->color = PreparedPotion ? PrepareColor : UnPreparedColor;
}
