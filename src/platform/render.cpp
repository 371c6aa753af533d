#include "platform/render.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace ac {

// ---------------------------------------------------------------- curves

AnimationCurve AnimationCurve::Constant(float value) {
  AnimationCurve c;
  c.AddKey(0.0f, value);
  return c;
}

AnimationCurve AnimationCurve::Linear(float startValue, float endValue) {
  AnimationCurve c;
  c.AddKey(0.0f, startValue);
  c.AddKey(1.0f, endValue);
  return c;
}

void AnimationCurve::AddKey(float time, float value) {
  auto at = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  keys.insert(at, Key{time, value});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 1.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *hi;
  const Key& a = *(hi - 1);
  const float span = b.time - a.time;
  return span > 0.0f ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
}

void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
  colorKeys = std::move(colors);
  alphaKeys = std::move(alphas);
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

namespace {

template <class Key, class Value, class Get>
Value Blend(const std::vector<Key>& keys, float t, Value none, Get get) {
  if (keys.empty()) return none;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float k = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * k;
    }
  }
  return get(keys.back());
}

struct Rgb {
  float r, g, b;
  Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
  Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
  Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};

}  // namespace

Color Gradient::Evaluate(float time) const {
  const Rgb rgb = Blend(colorKeys, time, Rgb{1, 1, 1}, [](const ColorKey& k) { return Rgb{k.color.r, k.color.g, k.color.b}; });
  const float a = Blend(alphaKeys, time, 1.0f, [](const AlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, a};
}

Gradient Gradient::TwoColors(Color start, Color end) {
  Gradient g;
  g.SetKeys({{start, 0.0f}, {end, 1.0f}}, {{start.a, 0.0f}, {end.a, 1.0f}});
  return g;
}

// ---------------------------------------------------------------- camera

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 view = transform().InverseTransformPoint(world);
  const float ppu = PixelsPerUnitAt(1.0f);
  if (std::fabs(view.z) < 1e-6f) return {kReferenceWidth * 0.5f, kReferenceHeight * 0.5f, view.z};
  return {kReferenceWidth * 0.5f + view.x / view.z * ppu, kReferenceHeight * 0.5f + view.y / view.z * ppu, view.z};
}

std::optional<Vec3> Camera::ScreenToStagePoint(Vec2 screen) const {
  const float ppu = PixelsPerUnitAt(1.0f);
  const Vec3 viewDir{(screen.x - kReferenceWidth * 0.5f) / ppu, (screen.y - kReferenceHeight * 0.5f) / ppu, 1.0f};
  const Vec3 origin = transform().TransformPoint(Vec3{0, 0, 0});
  const Vec3 through = transform().TransformPoint(viewDir);
  const Vec3 ray = through - origin;
  if (std::fabs(ray.z) < 1e-9f) return std::nullopt;
  const float t = -origin.z / ray.z;
  if (t < 0.0f) return std::nullopt;
  return origin + ray * t;
}

Ref<Camera> Camera::Main() {
  Camera* best = nullptr;
  for (Behaviour* b : detail::AllBehaviours()) {
    if (b->destroyed() || !b->isActiveAndEnabled()) continue;
    if (auto* c = dynamic_cast<Camera*>(b); c && (!best || c->depth > best->depth)) best = c;
  }
  return best ? Ref<Camera>(best) : Ref<Camera>();
}

float Camera::PixelsPerUnitAt(float distance) const {
  const float half = std::tan(Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
  return (kReferenceHeight * 0.5f) / (half * std::max(distance, 1e-6f));
}

// ---------------------------------------------------------------- line strip

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }

void LineRenderer::SetColors(Color start, Color end) { colorGradient = Gradient::TwoColors(start, end); }

void LineRenderer::SetWidths(float start, float end) {
  widthMultiplier = 1.0f;
  widthCurve = AnimationCurve::Linear(start, end);
}

// ---------------------------------------------------------------- particles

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

// ---------------------------------------------------------------- animator

void Animator::AddState(AnimatorState state) {
  if (int existing = FindState(state.name); existing >= 0) {
    states_[static_cast<std::size_t>(existing)] = std::move(state);
  } else {
    states_.push_back(std::move(state));
  }
}

void Animator::AddTrigger(std::string trigger, std::string state, std::vector<std::string> fromStates) {
  for (Trigger& t : triggers_) {
    if (t.name == trigger) {
      t.state = std::move(state);
      t.from = std::move(fromStates);
      return;
    }
  }
  triggers_.push_back(Trigger{std::move(trigger), std::move(state), std::move(fromStates), false});
}

void Animator::SetDefaultState(std::string state) {
  if (int i = FindState(state); i >= 0) defaultState_ = i;
}

void Animator::SetTrigger(const std::string& name) {
  for (Trigger& t : triggers_) {
    if (t.name == name) t.set = true;
  }
}

void Animator::ResetTrigger(const std::string& name) {
  for (Trigger& t : triggers_) {
    if (t.name == name) t.set = false;
  }
}

bool Animator::IsTriggerSet(const std::string& name) const {
  for (const Trigger& t : triggers_) {
    if (t.name == name) return t.set;
  }
  return false;
}

void Animator::SetFloat(const std::string& name, float value) {
  for (auto& [key, v] : floats_) {
    if (key == name) {
      v = value;
      return;
    }
  }
  floats_.emplace_back(name, value);
}

float Animator::GetFloat(const std::string& name) const {
  for (const auto& [key, v] : floats_) {
    if (key == name) return v;
  }
  return 0.0f;
}

void Animator::Play(const std::string& state) {
  if (int i = FindState(state); i >= 0) {
    Enter(i);
    ApplyPose();
  }
}

const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : none;
}

const std::string& Animator::currentSprite() const {
  static const std::string none;
  if (current_ < 0) return none;
  const AnimatorState& s = states_[static_cast<std::size_t>(current_)];
  return s.frames.empty() ? none : s.frames[static_cast<std::size_t>(frame_)].sprite;
}

int Animator::FindState(const std::string& name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::Enter(int state) {
  current_ = state;
  frame_ = 0;
  frameTime_ = 0.0f;
  stateTime_ = 0.0f;
  ++entries_;
}

void Animator::OnStart() {
  if (current_ < 0 && !states_.empty()) Enter(std::min(defaultState_, static_cast<int>(states_.size()) - 1));
  ApplyPose();
}

void Animator::OnLateUpdate() { Step(ac::time().deltaTime()); }

void Animator::Step(float dt) {
  if (states_.empty()) return;
  if (current_ < 0) Enter(std::min(defaultState_, static_cast<int>(states_.size()) - 1));

  bool triggered = false;
  for (Trigger& t : triggers_) {
    if (!t.set) continue;
    const int target = FindState(t.state);
    if (target < 0) continue;  // stays set, as a trigger no transition listens to
    t.set = false;
    if (!t.from.empty() && std::find(t.from.begin(), t.from.end(), currentState()) == t.from.end()) {
      continue;  // not from this state: spent, and the next set trigger may still go
    }
    Enter(target);
    triggered = true;
    break;
  }

  const AnimatorState* s = &states_[static_cast<std::size_t>(current_)];
  float rate = speed * (s->speedParameter.empty() ? 1.0f : GetFloat(s->speedParameter));
  if (rate < 0.0f) rate = 0.0f;
  // A state entered by a trigger starts now: this frame's time went by
  // before the trigger, so a long frame cannot cut the new pose short.
  const float advance = triggered ? 0.0f : dt * rate;
  stateTime_ += advance;
  frameTime_ += advance;
  // Bounded so a state of zero-length frames cannot spin forever.
  for (int guard = 0; guard < 256 && !s->frames.empty(); ++guard) {
    const float length = std::max(s->frames[static_cast<std::size_t>(frame_)].duration, 0.0f);
    if (frameTime_ < length || (length == 0.0f && s->loop && s->frames.size() == 1)) break;
    frameTime_ -= length;
    if (frame_ + 1 < static_cast<int>(s->frames.size())) {
      ++frame_;
      continue;
    }
    if (s->loop) {
      frame_ = 0;
      continue;
    }
    int next = s->next.empty() ? defaultState_ : FindState(s->next);
    if (next < 0) next = defaultState_;
    Enter(std::min(next, static_cast<int>(states_.size()) - 1));
    break;
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  const std::string& pose = currentSprite();
  if (pose.empty()) return;
  if (Ref<SpriteRenderer> sprite = gameObject().GetBehaviour<SpriteRenderer>()) {
    sprite->sprite = pose;
  } else if (Ref<Image> image = gameObject().GetBehaviour<Image>()) {
    image->sprite = pose;
  }
}

}  // namespace ac
