/*
 * Simulates one effect as a list of particles that never grows past Capacity. Play, Stop and Pause
 * only flip flags, on this system alone or on those found below its object too. Update does the
 * work: it ages and moves what is alive, then spawns what the rate owes. Emit adds particles at
 * once, whatever the flags say.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace eng {

namespace {
template <class F>
void ForEachSystem(ParticleSystem& root, bool withChildren, F f) {
    if (!withChildren) return f(root);
    root.gameObject().ForEachComponentInChildren<ParticleSystem>(f, true);
}
}  // namespace

size_t ParticleSystem::Capacity() const { return static_cast<size_t>(std::clamp(maxParticles, 0, kMaxParticles)); }

void ParticleSystem::OnEnable() {
    if (maxParticles > kMaxParticles && !warnedCapacity_) {
        warnedCapacity_ = true;
        LogWarning("particles of \"" + gameObject().name() + "\": maxParticles " + std::to_string(maxParticles) +
                   " is more than " + std::to_string(kMaxParticles) + "; it holds " + std::to_string(kMaxParticles));
    }
    // Spawn stops at Capacity, so later pushes do not reallocate unless maxParticles is raised
    // afterwards.
    if (particles_.capacity() < Capacity()) particles_.reserve(Capacity());
    if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& ps) {
        // Only a stopped system starts its clock anew; one that was paused while playing goes on
        // from where it was.
        if (!ps.playing_) { ps.time_ = 0; ps.emitCarry_ = 0; }
        ps.playing_ = true;
        ps.paused_ = false;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& ps) {
        ps.playing_ = false;
        ps.paused_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& ps) { ps.paused_ = true; });
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particles_.size() < Capacity(); ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (particles_.size() >= Capacity()) return;
    // A fixed spiral of directions keeps effects deterministic without drawing from the shared generator.
    float a = static_cast<float>(spawnCounter_++) * 2.39996323f;
    Vec3 dir{std::cos(a), std::sin(a), 0.3f * std::sin(a * 0.5f)};
    Particle p;
    p.position = transform().position();
    p.velocity = dir.Normalized() * startSpeed;
    p.lifetime = startLifetime;
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    if (paused_) return;
    float dt = world().time.deltaTime;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still handled
            // in this pass. Order is not kept.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    time_ += dt;
    // Whole particles due this frame, counted at once: a huge rate must not turn into a huge loop, and the
    // carry must stay small enough for float steps of 1 to register.
    if (emissionRate > 0) emitCarry_ += emissionRate * dt;
    if (emitCarry_ >= 1.0f) {
        // With a carry of 2.5, two particles are due now and 0.5 waits for later frames.
        float due = std::floor(emitCarry_);
        emitCarry_ -= due;
        // The min keeps this unsigned subtraction from wrapping when maxParticles was lowered
        // below the live count.
        size_t room = Capacity() - std::min(Capacity(), particles_.size());
        size_t count = due >= static_cast<float>(room) ? room : static_cast<size_t>(due);
        for (size_t i = 0; i < count; ++i) Spawn();
    }
    // Tested after emission, so the frame that reaches the duration still emits its share.
    if (!looping && time_ >= duration) playing_ = false;
}

}  // namespace eng
