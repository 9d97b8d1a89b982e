/*
 * Picks a clip by random index and puts it on the one source, replacing the clip held there.
 */
#include "game/fx/RandomSFX.h"

#include "engine/World.h"

void RandomSFX::Play() {
    eng::AudioSource* player = AudioPlayer.get();
    if (SFX.empty() || !player) return;
    player->clip = SFX[static_cast<size_t>(world().random.Range(0, static_cast<int>(SFX.size())))];
    player->Play();
}

void RandomSFX::OnEnable() {
    if (playOnEnable) Play();
}
