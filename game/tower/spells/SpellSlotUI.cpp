/*
 * Shows one prepared spell in a slot and hands a tap on it to the preparation screen. The slot
 * never empties itself on a tap: it only asks for the spell to be unprepared.
 */
#include "game/tower/spells/SpellSlotUI.h"

#include "game/tower/spells/SpellPrepUIManager.h"
#include "game/ui/WidgetParts.h"

namespace {

using widgets::SetSprite;

}  // namespace

void SpellSlotUI::SetSpell(const std::shared_ptr<Spell>& spell) {
    if (!spell) return ResetSpell();
    m_SetSpell = spell;
    if (eng::Image* background = m_SpellBackground.get()) {
        background->sprite = spell->ElementBackground;
        background->color = spell->BackgroundColor;
    }
    SetSprite(m_SpellIcon, spell->icon);
    SetSprite(m_ElementIcon, spell->ElementIcon);
}

void SpellSlotUI::ResetSpell() {
    m_SetSpell = nullptr;
    // The clear sprite replaces the pictures while the image components stay enabled, ready for
    // the next SetSpell.
    SetSprite(m_SpellBackground, m_TransparentSprite);
    SetSprite(m_SpellIcon, m_TransparentSprite);
    SetSprite(m_ElementIcon, m_TransparentSprite);
}

void SpellSlotUI::UnequipSpell() {
    if (!m_SetSpell) return;
    if (SpellPrepUIManager* screen = SpellPrepUI.get()) screen->UnprepareSpell(m_SetSpell);
}
