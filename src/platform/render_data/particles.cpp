#include "platform/render_data/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"

namespace dc {

// [SECTION] ParticleSystem

void ParticleSystem::declareFields(FieldList<ParticleSystem>& f) {
  f.add("duration", &ParticleSystem::duration);
  f.add("looping", &ParticleSystem::looping);
  f.add("playOnAwake", &ParticleSystem::playOnAwake);
  f.add("burst", &ParticleSystem::burst);
  f.add("rate", &ParticleSystem::rate);
  f.add("maxParticles", &ParticleSystem::maxParticles);
  f.add("lifetime", &ParticleSystem::lifetime);
  f.add("startSpeed", &ParticleSystem::startSpeed);
  f.add("startSize", &ParticleSystem::startSize);
  f.add("endSize", &ParticleSystem::endSize);
  f.add("startColor", &ParticleSystem::startColor);
  f.add("endColor", &ParticleSystem::endColor);
  f.add("gravity", &ParticleSystem::gravity);
  f.add("shape", &ParticleSystem::shape_);
  f.add("radius", &ParticleSystem::radius);
  f.add("angle", &ParticleSystem::angle);
  f.add("texture", &ParticleSystem::texture);
  f.add("additive", &ParticleSystem::additive);
}

std::string ParticleSystem::validateFields() {
  if (shape_ != "sphere" && shape_ != "cone")
    return "field 'shape': '" + shape_ + "' is not one of sphere, cone";
  if (!(duration >= 0)) return "field 'duration': must be 0 or more";
  if (looping && !(duration > 0)) return "field 'duration': a looping effect needs a cycle above 0";
  if (!(lifetime > 0)) return "field 'lifetime': must be above 0";
  if (burst < 0) return "field 'burst': must be 0 or more";
  if (!(rate >= 0)) return "field 'rate': must be 0 or more";
  if (maxParticles < 1 || maxParticles > 100000)
    return "field 'maxParticles': must be between 1 and 100000";
  if (!(radius >= 0)) return "field 'radius': must be 0 or more";
  if (!(angle >= 0 && angle < 90)) return "field 'angle': must be in [0, 90) degrees";
  return {};
}

void ParticleSystem::awake() {
  reserveParticles();
  if (auto* world = scene().system<ParticleWorld>()) world->add(*this);
  if (playOnAwake) play();
}

// On a first activation awake has just played; playing again before any
// step changes nothing (the seed is only drawn at the first step).
void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  clear();
}

EmitShape ParticleSystem::shape() const {
  return shape_ == "cone" ? EmitShape::Cone : EmitShape::Sphere;
}

void ParticleSystem::setShape(EmitShape shape) {
  shape_ = shape == EmitShape::Cone ? "cone" : "sphere";
}

void ParticleSystem::play() {
  particles_.clear();
  // Made at awake; only a larger count set since then grows it.
  const size_t capacity = size_t(std::max(maxParticles, int32_t(1)));
  if (particles_.capacity() < capacity) particles_.reserve(capacity);
  shapeKind_ = shape();
  played_ = true;
  seeded_ = false;
  emitting_ = true;
  started_ = false;
  time_ = 0;
  carry_ = 0;
}

void ParticleSystem::reserveParticles() {
  // The one allocation of an effect's life: a play reuses it.
  particles_.reserve(size_t(std::max(maxParticles, int32_t(1))));
}

void ParticleSystem::clear() {
  particles_.clear();
  emitting_ = false;
  played_ = false;
}

float ParticleSystem::sizeOf(const Particle& p) const {
  return startSize + (endSize - startSize) * p.life();
}

Color ParticleSystem::colorOf(const Particle& p) const {
  const float t = p.life();
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return Color{mix(startColor.r, endColor.r), mix(startColor.g, endColor.g),
               mix(startColor.b, endColor.b), mix(startColor.a, endColor.a)};
}

void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  const size_t limit = std::min(particles_.capacity(), size_t(std::max(maxParticles, int32_t(0))));
  const size_t room = limit > particles_.size() ? limit - particles_.size() : 0;
  const size_t n = std::min(size_t(count), room);
  if (n == 0) return;
  const Vec3 centre = gameObject().position();
  const Quat rotation = gameObject().rotation();
  const float spread = std::tan(glm::radians(angle));
  for (size_t i = 0; i < n; ++i) {
    Particle p;
    p.lifetime = lifetime;
    if (shapeKind_ == EmitShape::Cone) {
      const Vec2 d = random_.insideUnitCircle();
      p.position = centre + rotation * (Vec3{d.x, 0, d.y} * radius);
      // Points further out lean further out, as a nozzle sprays.
      p.velocity = glm::normalize(rotation * Vec3{d.x * spread, 1, d.y * spread}) * startSpeed;
    } else {
      const Vec3 d = random_.insideUnitSphere();
      const float len = glm::length(d);
      p.position = centre + rotation * (d * radius);
      const Vec3 dir = len > 1e-6f ? rotation * (d / len) : kUp;
      p.velocity = dir * startSpeed;
    }
    particles_.push_back(p);
  }
}

bool ParticleSystem::step(float dt, Random& seeds) {
  if (!played_) return false;
  if (!seeded_) {
    const uint64_t high = seeds.nextU32();
    const uint64_t low = seeds.nextU32();
    random_.setSeed(high << 32 | low);
    seeded_ = true;
  }

  // Age and move what is alive; a spent particle takes the last one's slot.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  // Emit: the cycle's burst, then the rate's share of this step.
  if (emitting_) {
    int64_t bursts = started_ ? 0 : 1;
    started_ = true;
    if (looping) {
      carry_ += rate * dt;
      time_ += dt;
      if (time_ >= duration) {
        const auto cycles = int64_t(std::floor(time_ / duration));
        time_ -= float(cycles) * duration;
        bursts += cycles;
      }
    } else {
      carry_ += rate * std::clamp(duration - time_, 0.0f, dt);
      time_ += dt;
      if (time_ >= duration) emitting_ = false;
    }
    const int64_t fromBursts = std::min<int64_t>(bursts * burst, maxParticles);
    emit(int(fromBursts));
    const auto fromRate = int64_t(carry_);
    carry_ -= float(fromRate);
    emit(int(std::min<int64_t>(fromRate, maxParticles)));
  }
  return !looping && !isAlive();
}

// [SECTION] ParticleWorld

ParticleWorld::ParticleWorld(Scene& scene) : scene_(scene) {
  // A stream apart from the engine's, so adding an effect to a template
  // never changes what the game draws (the collect animation's spread).
  const uint64_t seed = scene.engine().config().seed;
  seeds_.setSeed(seed ^ (0x9E3779B97F4A7C15ull * uint64_t(scene.buildIndex() + 1)));
}

void ParticleWorld::add(ParticleSystem& system) {
  systems_.emplace_back(system);
}

void ParticleWorld::sceneStarted() {
  // The effects under objects hidden at the load wake when first shown, in
  // play: their room is made now. So is the room of this world's list, for
  // every effect the level holds.
  size_t effects = 0;
  for (const auto& o : scene_.objects())
    for (const auto& c : o->components())
      if (auto* effect = dynamic_cast<ParticleSystem*>(c.get())) {
        effect->reserveParticles();
        ++effects;
      }
  systems_.reserve(effects);
}

void ParticleWorld::frameEnd() {
  const float dt = Time::deltaTime();
  // Effects added while stepping wait for the next frame.
  const size_t n = systems_.size();
  for (size_t i = 0; i < n; ++i) {
    ParticleSystem* s = systems_[i].get();
    if (!s || !s->enabled() || !s->gameObject().activeInHierarchy()) continue;
    if (s->step(dt, seeds_)) scene_.destroy(s->gameObject());
  }
  systems_.erase(std::remove_if(systems_.begin(), systems_.end(),
                                [](const Ref<ParticleSystem>& s) { return !s; }),
                 systems_.end());
}

}  // namespace dc
