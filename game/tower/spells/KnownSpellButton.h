// One learned spell in the preparation screen's list: its pictures and name, and a toggle reading "prepare"
// or "prepared". Whether the spell is in the book is decided once, by name, when the button is set up, and
// afterwards only flipped by the screen as it prepares or unprepares that spell.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/Spell.h"

class SpellPrepUIManager;

class KnownSpellButton : public eng::ComponentBase<KnownSpellButton> {
public:
    static constexpr const char* kPrepareText = "prepare";
    static constexpr const char* kPreparedText = "prepared";

    std::shared_ptr<Spell> m_Spell;
    eng::Ref<eng::Image> SpellElementIcon;
    eng::Ref<eng::Image> SpellBacking;
    eng::Ref<eng::Image> SpellIcon;
    eng::Ref<eng::Image> PrepareButton;
    eng::Color PrepareColor{0.93f, 0.72f, 0.33f, 1};
    eng::Color PrepareTextColor{0.2f, 0.11f, 0.04f, 1};
    eng::Color UnPreparedColor{0.29f, 0.2f, 0.14f, 1};
    eng::Color UnPreparedTextColor{0.98f, 0.92f, 0.8f, 1};
    eng::ObjRef SelectedIcon;
    eng::Ref<eng::Text> SpellName;
    eng::Ref<eng::Text> PrepareButtonText;
    bool PreparedSpell = false;
    eng::Ref<SpellPrepUIManager> SpellPrepUI;

    void SetupButton(const std::shared_ptr<Spell>& spell);
    // The toggle's tap: takes the spell out of the book when it is in, else puts a copy in.
    void ClickButton();
    void SwitchLook();
    void HideSelection();
    // The card's tap: the screen's description panel shows this spell and the rune that casts it.
    void ShowDescription();

    // The card's button shows the description and the toggle's button prepares; a copy made from a template
    // binds its own buttons to itself.
    void BindButtons();
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    void ApplyLook();
};
