/*
 * Schedules the object's destruction once, when the component starts.
 */
#include "game/fx/AutoDestroy.h"

#include "engine/World.h"

void AutoDestroy::Start() { world().Destroy(&gameObject(), m_DestroyTime); }
