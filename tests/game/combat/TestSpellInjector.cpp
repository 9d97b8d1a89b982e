/*
 * At scene start, refills the player's spell book from the configured entries, or only warns when
 * there is no player.
 */
#include "tests/game/combat/TestSpellInjector.h"

#include "engine/Log.h"
#include "game/combat/PlayerWizard.h"

void TestSpellInjector::Start() {
    PlayerWizard* player = PlayerWizard::Instance();
    if (!player) {
        eng::LogWarning("TestSpellInjector: no player wizard in the scene; the spell book stays as it is");
        return;
    }
    if (!player->spellBook) player->spellBook = std::make_shared<SpellBook>();
    // The book is emptied in place, so other holders of it see the new spells too.
    player->spellBook->spells.clear();
    for (const auto& entry : startingSpells) {
        if (entry && entry->spell)
            player->spellBook->spells.push_back(entry->spell);
        else
            eng::LogWarning("TestSpellInjector: an empty entry in startingSpells is left out");
    }
}
