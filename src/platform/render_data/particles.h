// Particle effects as data: the soul and explosion bursts, the hero's fever
// fire. The renderer draws `particles()`; nothing here needs a window.
//
// [SECTION] ParticleSystem — emission, lifetime, motion, size and colour over life
// [SECTION] ParticleWorld  — steps every effect of a scene at the end of a frame
//
// An effect plays when its object is created (a clone, a scene load) or
// activated, and is stepped on scaled game time after tweens and sequences.
// Each cycle of `duration` seconds starts with `burst` particles and emits
// `rate` more per second. A one-shot effect (`looping` off) emits for one
// cycle; when its last particle is gone it destroys its object, so cloned
// effects never pile up (put the effect on the root of its template). A
// looping effect cycles for as long as its object is active and stays;
// deactivating it clears its particles, activating it starts afresh.
//
// Particles live in world space: once emitted they no longer follow the
// object. They are kept in an array reserved for `maxParticles` at the first
// play and reused, so stepping allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/random.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/scene_system.h"

namespace dc {

class Scene;

// [SECTION] ParticleSystem
enum class EmitShape { Sphere, Cone };

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  // Fraction of its life gone, in [0, 1).
  float life() const { return age / lifetime; }
};

class ParticleSystem : public Component {
 public:
  float duration = 1;  // seconds of one cycle
  bool looping = false;
  bool playOnAwake = true;
  int32_t burst = 10;  // particles at the start of each cycle
  float rate = 0;      // particles per second during a cycle
  int32_t maxParticles = 100;
  float lifetime = 1;  // seconds
  float startSpeed = 5;
  float startSize = 0.5f, endSize = 0.5f;
  Color startColor, endColor{1, 1, 1, 0};
  float gravity = 0;  // downward acceleration, world units per second²
  // "sphere": from inside a ball of `radius`, outwards; "cone": from a disc of
  // `radius` across the object's up axis, within `angle` degrees of up.
  float radius = 0.5f;
  float angle = 25;
  AssetPath texture;      // inside assets/; empty for a soft round dot
  bool additive = false;  // adds its light (sparks, flashes) rather than covering

  static void declareFields(FieldList<ParticleSystem>& f);
  std::string validateFields();

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // Starts a cycle afresh, its particles cleared.
  void play();
  // Room for `maxParticles`, so that no play in the middle of a level
  // allocates: made at awake, and for an effect whose awake waits until its
  // object is first shown, when the scene starts.
  void reserveParticles();
  // Stops and removes every particle at once: back to not played, so a
  // one-shot effect stays until it is played again.
  void clear();
  bool emitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool isAlive() const { return emitting_ || !particles_.empty(); }

  const std::vector<Particle>& particles() const { return particles_; }
  float sizeOf(const Particle& p) const;
  Color colorOf(const Particle& p) const;
  EmitShape shape() const;
  // Applies from the next play.
  void setShape(EmitShape shape);

  // One step of `dt` scaled seconds: ages and moves the particles, removes
  // spent ones, emits. The world calls it; true when a one-shot effect is
  // done (its object is then destroyed).
  bool step(float dt, Random& seeds);

 private:
  void emit(int count);
  std::string shape_ = "sphere";
  std::vector<Particle> particles_;
  Random random_;
  bool played_ = false;  // played and not cleared since
  bool seeded_ = false;  // seeded at the first step after a play
  bool emitting_ = false;
  bool started_ = false;  // the cycle's first burst is out
  float time_ = 0;        // into the current cycle
  float carry_ = 0;       // fraction of a particle owed by the rate
  EmitShape shapeKind_ = EmitShape::Sphere;
};

// [SECTION] ParticleWorld
// Steps the effects of one scene in the frame's end phase. Each effect gets
// its random numbers from a stream of its own, seeded from this world's
// stream, which starts from the engine's seed and the scene's build index:
// effects are the same on every run and never shift the game's own draws.
class ParticleWorld : public SceneSystem {
 public:
  explicit ParticleWorld(Scene& scene);
  void add(ParticleSystem& system);
  void sceneStarted() override;
  void frameEnd() override;
  size_t count() const { return systems_.size(); }

 private:
  Scene& scene_;
  Random seeds_;
  std::vector<Ref<ParticleSystem>> systems_;
};

}  // namespace dc
