#include "game/scenes/GameContent.h"

#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/spell_actions/ActionRegistry.h"

ContentDatabase& GameContent::Game() {
    ContentDatabase& content = ContentDatabase::Game();
    // Binding leaves bound records alone, so asking again costs a look over the lists and changes nothing.
    ActionRegistry::Bind(content);
    return content;
}

bool GameContent::Load(ContentDatabase& content, const std::string& folder) {
    const bool loaded = content.Load(folder);
    // What did load is bound too: a tool that goes on with content that has problems still casts.
    ActionRegistry::Bind(content);
    return loaded;
}
