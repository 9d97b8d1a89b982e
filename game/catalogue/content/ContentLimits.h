// The largest values content may give the numbers that size memory or loops; documented in content/README.md.
// The loader reports a value beyond its bound and clamps it, so a slip of the keyboard never takes the game down.
#pragma once

#include <cstdint>

#include "engine/ParticleSystem.h"
#include "game/runtime/PoolManager.h"

namespace contentlimits {

// Copies a pool makes up front (settings.json pools[].SpawnCount); the largest shipped pool holds 15.
inline constexpr int32_t kMaxPoolSpawnCount = PoolManager::kMaxSpawnCount;
// Particles one effect may hold at once and emit in one burst (effects.json); shipped effects use 64 at most.
inline constexpr int32_t kMaxParticles = eng::ParticleSystem::kMaxParticles;
// Seconds one sound lasts (sounds.json `duration`, or `noteLength` times the notes); the longest tune is 3.6 s.
inline constexpr float kMaxSoundSeconds = 60.0f;
// Cells along each side of an eye flipbook (enemies.json eyes[].columns/rows, pictures.json "grid" numbers).
inline constexpr int32_t kMaxFlipbookSide = 16;
// Passes of one eye pattern per request (enemies.json eyes[].patterns[].iterations); shipped eyes use 2.
inline constexpr int32_t kMaxEyePatternIterations = 100;
// Shapes of one picture and numbers of one shape (pictures.json); shipped pictures use 4 and 98.
inline constexpr int32_t kMaxPictureShapes = 64;
inline constexpr int32_t kMaxShapeNumbers = 256;
// Drifting specks the renderer draws over a room each frame.
inline constexpr int32_t kMaxPictureMotes = 128;
// Things drawn for one bundle the shop sells (shop.json ProductAction.ItemCountInBundle); shipped bundles give 10.
inline constexpr int32_t kMaxBundleItems = 100;
// Dungeon sets, and so stage levels 0..63 (dungeons.json StageLockLevel, settings.json player.DungeonSetCount): the
// endless unlocks keep one entry per set. The shipped game has 3.
inline constexpr int32_t kMaxDungeonSets = 64;
// Station numbers of the tower (scene_tower.json stations[].station): the navigation keeps a camera per number up
// to the highest. The shipped tower numbers its six stations 1..6.
inline constexpr int32_t kMaxTowerStations = 32;
// Distances, sizes and heights of a scene file, in world units either way; the shipped tower is 6.4 across.
inline constexpr float kMaxSceneExtent = 100.0f;
// Waits, fades and other lengths of time that settings and scene files give; the shipped ones last 2 s at most.
inline constexpr float kMaxWaitSeconds = 60.0f;

}  // namespace contentlimits
