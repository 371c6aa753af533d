#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/object.h"

namespace ac {

void ParticleSystem::OnStart() {
    if (rng_ == 0) rng_ = seed ? seed : 1u;
    if (playOnAwake) Play();
}

void ParticleSystem::OnUpdate() { Simulate(ac::time().deltaTime()); }

float ParticleSystem::Random01() {
    if (rng_ == 0) rng_ = seed ? seed : 1u;
    // xorshift32: small, fast and the same on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
    playing_ = false;
    particles_.clear();
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n && particleCount() < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    Vec3 axis = t.TransformPoint(direction) - origin;
    if (axis.sqrLength() < 1e-12f) axis = {0.0f, 1.0f, 0.0f};
    axis = axis.normalized();
    // A direction in the plane of the stage, within coneAngle of the axis.
    const float spread = Clamp(coneAngle, 0.0f, 180.0f) * kDegToRad;
    const float angle = (Random01() * 2.0f - 1.0f) * spread;
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec3 dir{axis.x * c - axis.y * s, axis.x * s + axis.y * c, axis.z};
    Particle p;
    p.position = origin;
    p.velocity = dir * (startSpeed * (0.6f + 0.4f * Random01()));
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.rotation = 0.0f;
    p.spin = startSpin * (Random01() < 0.5f ? -1.0f : 1.0f);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    cycleTime_ += dt;
    emitDebt_ += emissionRate * dt;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    if (cycleTime_ >= duration) {
        if (looping && duration > 0.0f) {
            cycleTime_ = std::fmod(cycleTime_, duration);
            Emit(burst);
        } else {
            playing_ = false;
        }
    }
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!fadeOut) return p.color;
    return p.color.WithAlpha(p.color.a * Clamp01(1.0f - p.age / p.lifetime));
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    return p.size * LerpUnclamped(1.0f, endSizeFactor, Clamp01(p.age / p.lifetime));
}

}  // namespace ac
