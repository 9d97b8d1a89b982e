// The spells the player has learned, with their levels, and the book prepared for the next run, both stored
// in "UnlockedSpells". Learned spells are the catalogue's own records and run in step with spellSave.spells;
// a reload refills the same PreparedSpellBook object that screens already hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellBook.h"
#include "game/catalogue/SpellInventory.h"
#include "game/catalogue/SpellSave.h"
#include "game/runtime/Singleton.h"

class SpellManager : public Singleton<SpellManager> {
public:
    std::shared_ptr<SpellBook> PreparedSpellBook = std::make_shared<SpellBook>();
    SpellInventory spellInventory;
    SpellSave spellSave;

    // Subscribes UpdateFromCloud to the service's new values and to the start-up's after-load list.
    void Start() override;

    // Learns the spell at stored level 0, or raises the stored level of the one already learned by 1.
    void UnlockSpell(const std::shared_ptr<Spell>& spell);
    // Makes the caller's book the prepared one and stores its spells with their levels.
    void UpdateSpellBook(const std::shared_ptr<SpellBook>& updatedSpellBook);
    // Rebuilds from "UnlockedSpells"; empty leaves the collection as it was. A value that does not read is damage
    // when it is the first the manager reads (the save is kept as it was, the player told, and what still reads is
    // loaded and stored); later the collection in play is kept and stored again.
    void UpdateFromCloud(const std::vector<std::string>& args);

    std::string StoredForm() const;
    // True once a load has taken a stored record: the starting kit of a new game must not replace it.
    bool readStoredRecord() const { return m_ReadStoredRecord; }

private:
    bool m_ReadStoredRecord = false;
    bool holdsOwnState_ = false;  // a load or a store has happened: the collection in play is the player's
    void Store();
};
