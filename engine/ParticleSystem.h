// A particle effect on a scene object: plays for `duration` seconds (or loops), emits by rate and on request,
// each particle lives `startLifetime` seconds. Storage is reserved up front, so playing allocates nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

struct Particle {
    Vec3 position{};
    Vec3 velocity{};
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public ComponentBase<ParticleSystem> {
public:
    // Storage is reserved for maxParticles up front: a larger value is used as this many, with a warning.
    static constexpr int kMaxParticles = 1024;

    float duration = 1.0f;       // seconds of one showing
    float startLifetime = 1.0f;  // seconds each particle lives (the lifetime multiplier)
    float startSpeed = 1.0f;
    float startSize = 0.1f;
    Color startColor = Color::White();
    float emissionRate = 10.0f;  // particles per second while playing
    int maxParticles = 64;
    bool looping = false;
    bool playOnAwake = true;
    std::string look;            // picture recipe name the frontend draws each particle with

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);  // stops emitting; live particles finish
    void Pause(bool withChildren = true);
    void Emit(int count);
    void Clear();

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && !paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void Update() override;

private:
    void Spawn();
    size_t Capacity() const;
    std::vector<Particle> particles_;
    float time_ = 0;
    float emitCarry_ = 0;
    unsigned spawnCounter_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool warnedCapacity_ = false;
};

}  // namespace eng
