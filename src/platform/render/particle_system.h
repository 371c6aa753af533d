#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ac {

// A particle emitter. Particles are born at the emitter's world position,
// fly in world space at startSpeed units per second in a random direction of
// the cone around `direction`, fall by `gravity`, and fade out (alpha and
// size towards endSizeFactor) over their lifetime. Simulated on every frame in
// scaled time, so a paused game freezes them and headless tests can count them.
// Randomness comes from the emitter's own generator (seeded by `seed`), so
// runs are repeatable.
class ParticleSystem final : public BehaviourOf<ParticleSystem> {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        Color color;
        float size = 0.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
        float rotation = 0.0f;  // degrees
        float spin = 0.0f;      // degrees per second
    };

    // Look of each particle: an image, a word drawn in the UI font, or (both
    // empty) a plain square.
    std::string sprite;
    std::string text;
    // Width of a sprite particle over its height (its size is the height), so
    // a wide picture keeps its shape.
    float aspect = 1.0f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    float startLifetime = 0.5f;  // seconds
    float startSpeed = 3.0f;     // world units per second
    float startSize = 0.3f;      // world units
    float endSizeFactor = 0.5f;  // size at the end of life, as a factor of startSize
    float startSpin = 0.0f;      // degrees per second, random sign
    Vec3 direction{0.0f, 1.0f, 0.0f};
    float coneAngle = 180.0f;  // half angle in degrees; 180 = every direction in the plane
    Vec3 gravity{0.0f, 0.0f, 0.0f};
    bool fadeOut = true;

    // Emission while playing: `burst` particles when a cycle starts, then
    // emissionRate per second, for `duration` seconds (repeating if looping).
    int burst = 8;
    float emissionRate = 0.0f;
    float duration = 0.2f;
    bool looping = false;
    bool playOnAwake = false;
    int maxParticles = 200;
    int sortingOrder = 10;
    std::uint32_t seed = 1;

    // Starts a new emission cycle (bursts again even if a cycle is running,
    // so every hit shows its effect).
    void Play();
    // Ends emission; live particles play out.
    void Stop();
    // Stop and remove every particle.
    void Clear();
    // n particles at once, playing or not.
    void Emit(int n);

    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // The colour a particle is drawn with now (fade applied).
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;

    // Advances the simulation by dt seconds (the frame hook calls it with the
    // scaled frame time).
    void Simulate(float dt);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float Random01();
    void EmitOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t rng_ = 0;
};

}  // namespace ac
