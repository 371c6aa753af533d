#pragma once

// The render model: what the stage shows, kept as plain state on behaviours.
// Both backends share it; the SDL backend draws it, the headless backend only
// keeps it so tests can look at sprite colours, line points, live particles
// and animator states.
//
// World units and the stage camera. The stage is the plane z = 0, seen by a
// perspective Camera looking along +z. The default camera (at z = -10, field
// of view 60 degrees vertical, no rotation) sees a 20.53 x 11.55 unit window
// of the stage centred on the camera's x, y: one world unit is 62.35
// reference pixels (720 / 11.547), and +y is up. Objects closer to the camera
// (smaller z) look bigger; the near limit is Camera::nearClip.
//
// Screen points are in the reference layout: 1280 x 720 pixels, origin at the
// bottom-left corner, +y up (the same frame as the UI, see ui.h). The SDL
// backend scales that layout to the window and letterboxes it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace ac {

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

// Texture settings shared by every renderer that holds the same material
// (like a material asset: cloning a renderer shares its material). Texture
// coordinates run 0..1 across a sprite or image (origin bottom-left) and
// along a line strip; the texture is sampled at uv * textureScale +
// textureOffset and repeats outside 0..1, so moving textureOffset scrolls it.
struct Material {
  std::string texture;  // resource path of the image; empty = the renderer's own sprite
  Vec2 textureScale{1.0f, 1.0f};
  Vec2 textureOffset{0.0f, 0.0f};
  Color color{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the renderer's own colour
};

// A piecewise-linear curve of keys (time, value), evaluated clamped at its
// ends. An empty curve evaluates to 1 (a width curve that changes nothing).
struct AnimationCurve {
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
  };
  std::vector<Key> keys;  // kept sorted by time

  AnimationCurve() = default;
  static AnimationCurve Constant(float value);
  static AnimationCurve Linear(float startValue, float endValue);

  // Inserts keeping the keys sorted; a key at an existing time is added after it.
  void AddKey(float time, float value);
  float Evaluate(float time) const;
  std::size_t length() const { return keys.size(); }
};

// A colour along 0..1 built from colour keys and alpha keys, each blended
// linearly and clamped at its ends. No keys: opaque white.
struct Gradient {
  struct ColorKey {
    Color color;  // alpha ignored
    float time = 0.0f;
  };
  struct AlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
  };
  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;

  void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
  Color Evaluate(float time) const;
  static Gradient TwoColors(Color start, Color end);
};

// Perspective camera. Its object's world position is the eye; its rotation
// turns the view (no rotation: looking along +z, +y up). The camera with the
// highest depth among the enabled cameras of active objects draws the stage
// (ties: the one created first); see Camera::Main.
class Camera : public BehaviourOf<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;      // nothing nearer than this along the view is drawn
  float depth = 0.0f;
  Color backgroundColor{0.08f, 0.06f, 0.12f, 1.0f};

  // Projection into the reference layout for this camera: x, y in reference
  // pixels (origin bottom-left, y up); z is the distance along the view
  // (negative or below nearClip means not visible).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The point of the stage plane z = 0 seen at reference pixel `screen`;
  // absent if the view ray runs parallel to the plane or away from it.
  std::optional<Vec3> ScreenToStagePoint(Vec2 screen) const;
  // Reference pixels per world unit at view distance `distance`.
  float PixelsPerUnitAt(float distance) const;

  // The drawing camera, or an empty Ref when there is none.
  static Ref<Camera> Main();
};

// A textured quad in the object's plane: `size` world units (times the
// object's scale), centred on the object's position at `pivot`, turned with
// the object. Drawn back to front by sortingOrder, then by distance from the
// camera (farther first), then in creation order.
class SpriteRenderer : public BehaviourOf<SpriteRenderer> {
 public:
  std::string sprite;  // resource path of the image; empty = a plain quad of `color`
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  int sortingOrder = 0;
  Vec2 size{1.0f, 1.0f};
  Vec2 pivot{0.5f, 0.5f};
  bool flipX = false;
  bool flipY = false;
  std::shared_ptr<Material> material;  // may be empty
};

// A strip through positionCount points, widthCurve(t) x widthMultiplier
// world units wide at t = 0 (first point) .. 1 (last point), coloured by
// colorGradient along t. Points are world positions unless useWorldSpace is
// false, when they are in the object's local frame.
class LineRenderer : public BehaviourOf<LineRenderer> {
 public:
  bool useWorldSpace = true;
  int sortingOrder = 0;
  float widthMultiplier = 0.1f;
  AnimationCurve widthCurve;  // empty: 1 along the whole strip
  Gradient colorGradient;     // empty: white
  std::shared_ptr<Material> material;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with zero points or cuts the strip to `count` points.
  void SetPositionCount(int count);
  void SetPosition(int index, Vec3 position);  // ignored outside 0..positionCount-1
  Vec3 GetPosition(int index) const;           // zero outside the range
  void SetPositions(std::vector<Vec3> positions);
  const std::vector<Vec3>& positions() const { return positions_; }

  // Two-colour and two-width shorthands over the gradient and the curve.
  Color startColor() const { return colorGradient.Evaluate(0.0f); }
  Color endColor() const { return colorGradient.Evaluate(1.0f); }
  void SetColors(Color start, Color end);
  void SetWidths(float start, float end);

 private:
  std::vector<Vec3> positions_;
};

// A particle emitter. Particles are born at the emitter's world position,
// fly in world space at startSpeed units per second in a random direction of
// the cone around `direction`, fall by `gravity`, and fade out (alpha and
// size towards endSizeFactor) over their lifetime. Simulated on every frame in
// scaled time, so a paused game freezes them and headless tests can count them.
// Randomness comes from the emitter's own generator (seeded by `seed`), so
// runs are repeatable.
class ParticleSystem : public BehaviourOf<ParticleSystem> {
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

// One pose of an animation: an image shown for `duration` seconds.
struct AnimationFrame {
  std::string sprite;
  float duration = 0.1f;
};

// A named animation state: frames in order; a looping state repeats, a
// one-shot state goes to `next` (empty: the default state) when its frames
// are done. speedParameter names a float parameter that scales playback.
struct AnimatorState {
  std::string name;
  std::vector<AnimationFrame> frames;
  bool loop = false;
  std::string next;
  std::string speedParameter;
};

// A small state machine over sprite poses. Triggers name a state to enter,
// from any state or only from the listed source states (re-entering the
// current state restarts it). A trigger stays set until the animator consumes
// it; each frame takes at most one transition, the first set trigger by
// declaration order, so two triggers in one frame play one after the other
// instead of being lost. A trigger set while the current state is not one of
// its sources is consumed without effect (it does not wait for a later state
// and does not hold back the other triggers of that frame). A trigger without
// a transition does nothing. A state entered by a trigger starts in that frame and
// counts time from the next one. Each frame after the updates the current
// frame's image is written to the object's SpriteRenderer (or UI Image).
class Animator : public BehaviourOf<Animator> {
 public:
  float speed = 1.0f;

  // The first state added is the default (entry) state.
  void AddState(AnimatorState state);
  // fromStates empty = from any state. Adding a trigger again replaces its
  // transition (target and sources).
  void AddTrigger(std::string trigger, std::string state, std::vector<std::string> fromStates = {});
  void SetDefaultState(std::string state);

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;  // 0 when never set
  // Jump into a state now (unknown names are ignored).
  void Play(const std::string& state);

  const std::string& currentState() const;
  const std::string& currentSprite() const;
  float stateTime() const { return stateTime_; }  // seconds in the current state
  int stateEntries() const { return entries_; }    // count of state entries, restarts included

  // Advances by dt seconds: consumes a trigger, moves through frames, writes
  // the pose. The frame hook calls it with the scaled frame time.
  void Step(float dt);

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  struct Trigger {
    std::string name;
    std::string state;
    std::vector<std::string> from;  // empty = any state
    bool set = false;
  };
  int FindState(const std::string& name) const;
  void Enter(int state);
  void ApplyPose();

  std::vector<AnimatorState> states_;
  std::vector<Trigger> triggers_;
  std::vector<std::pair<std::string, float>> floats_;
  int defaultState_ = 0;
  int current_ = -1;
  int frame_ = 0;
  float frameTime_ = 0.0f;
  float stateTime_ = 0.0f;
  int entries_ = 0;
};

}  // namespace ac
