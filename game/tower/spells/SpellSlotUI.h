// One page of the spell book on the preparation screen: shows the spell prepared at its place, or nothing.
// Tapping a filled slot takes its spell out of the book, as the spell's own "prepared" toggle does.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"
#include "game/catalogue/Spell.h"

class SpellPrepUIManager;

class SpellSlotUI : public eng::ComponentBase<SpellSlotUI> {
public:
    std::shared_ptr<Spell> m_SetSpell;
    eng::Ref<eng::Image> m_SpellBackground;
    eng::Ref<eng::Image> m_SpellBackgroundColour;  // the slot's own frame; never changed here
    eng::Ref<eng::Image> m_SpellIcon;
    eng::Ref<eng::Image> m_ElementIcon;
    const eng::Sprite* m_TransparentSprite = nullptr;
    eng::Ref<SpellPrepUIManager> SpellPrepUI;

    void SetSpell(const std::shared_ptr<Spell>& spell);
    void ResetSpell();
    // The slot's tap: an empty slot does nothing.
    void UnequipSpell();
};
