/*
 * Paints one belt position and, on a tap, has PreparePotionUI take the potion off the belt, which
 * repaints the positions in turn.
 */
#include "game/tower/potions/PreparePotionButton.h"

#include "game/catalogue/Potion.h"
#include "game/tower/potions/PreparePotionUI.h"

void PreparePotionButton::SetupButton(const std::shared_ptr<Potion>& potion) {
    m_Potion = potion;
    if (eng::Image* icon = m_PotionIcon.get()) icon->sprite = potion ? potion->icon : m_TransparentSprite;
    if (eng::Image* back = m_PotionBackground.get()) back->color = m_PotionFilledColour;
}

void PreparePotionButton::Unprepare() {
    m_Potion = nullptr;
    if (eng::Image* icon = m_PotionIcon.get()) icon->sprite = m_TransparentSprite;
    if (eng::Image* back = m_PotionBackground.get()) back->color = m_PotionEmptyColour;
}

void PreparePotionButton::OnClick() {
    if (!m_Potion) return;
    // A copy is needed because UnpreparePotion repaints the belt, which resets m_Potion through
    // Unprepare before TurnEntryUnprepared uses it.
    std::shared_ptr<Potion> potion = m_Potion;
    PreparePotionUI* ui = PreparePotionUI::Instance();
    if (!ui) return;
    ui->UnpreparePotion(potion, this);
    ui->TurnEntryUnprepared(potion);
}
