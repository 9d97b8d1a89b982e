/*
 * Keeps the learned spells in two parallel lists, the live records in spellInventory and the
 * stored entries in spellSave, and writes the latter to the cloud variable after each change.
 * UnlockSpell and UpdateSpellBook change both forms and end in Store. UpdateFromCloud goes the
 * other way: it decodes the stored text, looks each spell up in the catalogue and replaces both
 * lists together. Entry i must name the same spell in both, since UnlockSpell finds an index in
 * one and uses it in the other.
 */
#include "game/progress/SpellManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Saturating.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/StoredForms.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/StartupLoader.h"
#include "services/CloudSaveService.h"

void SpellManager::Start() {
    auto load = RunAfterDelegate::Bind<&SpellManager::UpdateFromCloud>(this);
    // Either source may be absent, so each is checked on its own. Both run the same reload, which
    // may therefore happen more than once.
    if (svc::CloudSaveService* service = CloudVariables::Service()) service->AddNewValuesHandler(load);
    if (StartupLoader* loader = StartupLoader::Instance()) loader->RunAfter.push_back(load);
}

void SpellManager::UnlockSpell(const std::shared_ptr<Spell>& spell) {
    if (!spell) {
        eng::LogWarning("spells: asked to learn no spell");
        return Store();
    }
    // By name: the learned records are the catalogue's, one per name, so this is the same as holding this record,
    // and a copy handed in by mistake upgrades the learned spell instead of learning it twice.
    auto& learned = spellInventory.UnlockedSpells;
    auto it = std::find_if(learned.begin(), learned.end(), [&](const auto& s) { return s->name == spell->name; });
    if (it != learned.end()) {
        auto i = static_cast<size_t>(it - learned.begin());
        // The top level stays the top level: one more craft must not wrap it round to the lowest.
        learned[i]->level = eng::SaturatingAdd(learned[i]->level, 1);
        // The stored level is counted apart from the record's: a newly learned spell is stored at
        // 0 whatever level its record carries, and one more unlock makes that 1.
        spellSave.spells[i].level = eng::SaturatingAdd(spellSave.spells[i].level, 1);
    } else {
        learned.push_back(spell);
        spellSave.spells.push_back({spell->name, 0});
    }
    Store();
}

void SpellManager::UpdateSpellBook(const std::shared_ptr<SpellBook>& updatedSpellBook) {
    // A null book becomes a new empty one, so PreparedSpellBook is never left null here and can be
    // used below without a check.
    PreparedSpellBook = updatedSpellBook ? updatedSpellBook : std::make_shared<SpellBook>();
    spellSave.PreparedSpells.clear();
    for (const auto& spell : PreparedSpellBook->spells)
        if (spell) spellSave.PreparedSpells.push_back({spell->name, spell->level});
    Store();
}

void SpellManager::UpdateFromCloud(const std::vector<std::string>& /*args*/) {
    const std::string stored = CloudVariables::UnlockedSpells();
    if (stored.empty()) return;
    DataManager* catalogue = DataManager::Instance();
    if (!catalogue) {
        eng::LogError("spells: no catalogue to restore \"UnlockedSpells\" with; kept the current spells");
        return;
    }
    std::string error;
    std::optional<SpellSave> save = DecodeSpellSave(stored, &error);
    // Noted now because `save` is filled from the salvage further down, after which the two cases
    // look alike.
    const bool salvaged = !save;
    if (!save) {
        if (holdsOwnState_) {
            eng::LogWarning("spells: stored \"UnlockedSpells\" does not read (" + error +
                            "); kept the current spells and stored them again");
            return Store();
        }
        Salvaged<SpellSave> salvage = SalvageSpellSave(stored);
        // The damaged text has to be kept before the Store at the end, which replaces the variable
        // with the salvaged record.
        if (svc::CloudSaveService* service = CloudVariables::Service())
            service->KeepDamagedCopy("the saved spells do not read (" + error + "); " +
                                     (salvage.kept ? std::to_string(salvage.kept) + " of their entries are kept"
                                                   : "none of their entries could be kept"));
        save = std::move(salvage.record);
    }
    // Unknown ids are dropped from the stored lists as well, so that entry i still names spell i.
    SpellInventory inventory;
    std::vector<SpellSaveData> learned;
    for (const SpellSaveData& entry : save->spells) {
        std::shared_ptr<Spell> spell = catalogue->GetSpell(entry.id);
        if (!spell) {
            eng::LogWarning("spells: learned spell \"" + entry.id + "\" is not in the catalogue; dropped");
            continue;
        }
        spell->level = entry.level;
        inventory.UnlockedSpells.push_back(std::move(spell));
        learned.push_back(entry);
    }
    save->spells = std::move(learned);

    // Cleared in place and not replaced, because others may hold this same object. The early
    // returns all come before this point, so a refused load leaves the book as it was.
    PreparedSpellBook->spells.clear();
    std::vector<SpellSaveData> prepared;
    for (const SpellSaveData& entry : save->PreparedSpells) {
        std::shared_ptr<Spell> spell = catalogue->GetSpell(entry.id);
        auto known = std::find_if(save->spells.begin(), save->spells.end(),
                                  [&](const SpellSaveData& s) { return s.id == entry.id; });
        // A prepared spell must be in the catalogue and among the learned entries that survived
        // above. The test also guards the use of `known` below.
        if (!spell || known == save->spells.end()) {
            eng::LogWarning("spells: prepared spell \"" + entry.id + "\" is not a learned spell; left out of the book");
            continue;
        }
        // The learned level counts, not the one stored with the book.
        spell->level = known->level;
        PreparedSpellBook->spells.push_back(std::move(spell));
        prepared.push_back(entry);
    }
    save->PreparedSpells = std::move(prepared);
    spellSave = std::move(*save);
    spellInventory = std::move(inventory);
    m_ReadStoredRecord = true;
    holdsOwnState_ = true;
    // An ordinary load writes nothing back, even when unknown ids were dropped; only a salvaged
    // one is stored at once.
    if (salvaged) Store();
}

std::string SpellManager::StoredForm() const { return EncodeSpellSave(spellSave); }

void SpellManager::Store() {
    // From here on an unreadable stored value is overwritten with the collection in play and no
    // longer salvaged.
    holdsOwnState_ = true;
    CloudVariables::SetUnlockedSpells(StoredForm());
    CloudVariables::Save();
}
