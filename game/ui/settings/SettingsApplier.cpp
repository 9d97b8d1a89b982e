/*
 * Copies the stored text scale into the world at start and on each update.
 */
#include "game/ui/settings/SettingsApplier.h"

#include "engine/World.h"
#include "game/progress/SettingsStore.h"

void SettingsApplier::Start() { Update(); }

void SettingsApplier::Update() { world().textScale = SettingsStore::Current().TextScale(); }
