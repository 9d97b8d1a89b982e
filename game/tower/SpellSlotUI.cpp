/*
 * Shows one spell slot: the stored spell and its three images are set or blanked together, while a
 * request to unequip goes to the preparation screen.
 */
#include "game/tower/SpellSlotUI.h"

#include "game/tower/SpellPrepUIManager.h"

namespace {

void Show(const eng::Ref<eng::Image>& image, const eng::Sprite* sprite) {
    if (eng::Image* i = image.get()) i->sprite = sprite;
}

}  // namespace

void SpellSlotUI::SetSpell(const std::shared_ptr<Spell>& spell) {
    if (!spell) return ResetSpell();
    m_SetSpell = spell;
    if (eng::Image* background = m_SpellBackground.get()) {
        background->sprite = spell->ElementBackground;
        background->color = spell->BackgroundColor;
    }
    Show(m_SpellIcon, spell->icon);
    Show(m_ElementIcon, spell->ElementIcon);
}

void SpellSlotUI::ResetSpell() {
    m_SetSpell = nullptr;
    Show(m_SpellBackground, m_TransparentSprite);
    Show(m_SpellIcon, m_TransparentSprite);
    Show(m_ElementIcon, m_TransparentSprite);
}

// The slot does not blank itself here: it only passes its stored spell on, and an empty slot does
// nothing.
void SpellSlotUI::UnequipSpell() {
    if (!m_SetSpell) return;
    if (SpellPrepUIManager* screen = SpellPrepUI.get()) screen->UnprepareSpell(m_SetSpell);
}
