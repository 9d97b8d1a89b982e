/*
 * Fills one entry of the spell list from its spell and passes its taps on to the screen. A tap on
 * the toggle runs ClickButton, which asks the screen to change the book; the screen calls
 * SwitchLook back only when the book did change, so PreparedSpell follows the book and not the
 * tap.
 */
#include "game/tower/spells/KnownSpellButton.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/progress/SpellManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/tower/spells/SpellPrepUIManager.h"

namespace {

// Matched by name because the book holds copies, so comparing pointers would miss them. With no
// collection or no book the answer is false.
bool BookHolds(const std::string& name) {
    SpellManager* spells = SpellManager::Instance();
    if (!spells || !spells->PreparedSpellBook) return false;
    const auto& book = spells->PreparedSpellBook->spells;
    return std::any_of(book.begin(), book.end(), [&](const auto& s) { return s && s->name == name; });
}

}  // namespace

// A null spell is stored but leaves the old pictures and flag in place; taps then do nothing.
void KnownSpellButton::SetupButton(const std::shared_ptr<Spell>& spell) {
    m_Spell = spell;
    if (!spell) return;
    PreparedSpell = BookHolds(spell->name);
    if (eng::Image* element = SpellElementIcon.get()) element->sprite = spell->ElementIcon;
    if (eng::Image* backing = SpellBacking.get()) {
        backing->sprite = spell->ElementBackground;
        backing->color = spell->BackgroundColor;
    }
    if (eng::Image* icon = SpellIcon.get()) icon->sprite = spell->icon;
    if (eng::Text* name = SpellName.get()) name->text = spell->name;
    ApplyLook();
}

void KnownSpellButton::ClickButton() {
    SpellPrepUIManager* screen = SpellPrepUI.get();
    if (!screen || !m_Spell) return;
    if (PreparedSpell)
        screen->UnprepareSpell(m_Spell);
    else
        screen->PrepareSpell(m_Spell);
}

void KnownSpellButton::SwitchLook() {
    PreparedSpell = !PreparedSpell;
    ApplyLook();
}

void KnownSpellButton::HideSelection() {
    if (eng::GameObject* marker = SelectedIcon.get()) marker->SetActive(false);
}

void KnownSpellButton::ShowDescription() {
    SpellPrepUIManager* screen = SpellPrepUI.get();
    if (!screen || !m_Spell) return;
    // The marker lights after this call, since the screen first hides the marker of the previously
    // selected button. On a second tap that is this same button, and the opposite order would
    // leave it unmarked.
    screen->ShowDescription(m_Spell, this);
    if (eng::GameObject* marker = SelectedIcon.get()) marker->SetActive(true);
}

void KnownSpellButton::ApplyLook() {
    if (eng::Text* text = PrepareButtonText.get()) {
        text->text = PreparedSpell ? kPreparedText : kPrepareText;
        text->color = PreparedSpell ? PrepareTextColor : UnPreparedTextColor;
    }
    if (eng::Image* toggle = PrepareButton.get()) toggle->color = PreparedSpell ? PrepareColor : UnPreparedColor;
}

void KnownSpellButton::BindButtons() {
    if (auto* card = gameObject().GetComponent<eng::Button>()) {
        card->onClick.RemoveAllListeners();
        card->onClick.AddListener(IfOwnerLives(this, &KnownSpellButton::ShowDescription));
    }
    eng::Image* toggleImage = PrepareButton.get();
    if (auto* toggle = toggleImage ? toggleImage->gameObject().GetComponent<eng::Button>() : nullptr) {
        // Cleared first so that binding twice does not make one tap run ClickButton twice.
        toggle->onClick.RemoveAllListeners();
        toggle->onClick.AddListener(IfOwnerLives(this, &KnownSpellButton::ClickButton));
    }
}

void KnownSpellButton::OnInstantiated(const eng::InstantiateMap& map) {
    Remap(SpellElementIcon, map);
    Remap(SpellBacking, map);
    Remap(SpellIcon, map);
    Remap(PrepareButton, map);
    Remap(SelectedIcon, map);
    Remap(SpellName, map);
    Remap(PrepareButtonText, map);
    // Last, because the toggle is found through PrepareButton, which must already point into the
    // copy.
    BindButtons();
}
