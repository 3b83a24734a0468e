#include "platform/time/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"

namespace dc {

namespace {

// Durations and delays as the designer wrote them; anything that is not a
// finite, non-negative number of seconds reads as 0.
double seconds(float s) {
  const double d = Time::exact(s);
  return std::isfinite(d) && d > 0 ? d : 0.0;
}

float snapped(float v, bool snap) {
  return snap ? std::round(v) : v;
}
Vec3 snapped(Vec3 v, bool snap) {
  return snap ? Vec3(std::round(v.x), std::round(v.y), std::round(v.z)) : v;
}

Vec3 lerp(Vec3 a, Vec3 b, double e) {
  return a + (b - a) * float(e);
}

}  // namespace

enum class TweenManager::Kind : uint8_t {
  Move,
  LocalMove,
  MoveAxis,
  Scale,
  Jump,
  LocalJump,
  Shake,
  LocalRotate,
  Value
};

struct TweenManager::Slot {
  uint32_t generation = 0;
  bool active = false;  // running: neither finished nor killed
  bool begun = false;   // start values read
  bool snap = false;
  bool fadeOut = false;
  Kind kind = Kind::Move;
  Ease ease = kDefaultEase;
  int axis = 0;
  int count = 1;  // jumps, or shake hops
  double startClock = 0;
  double delay = 0;
  double duration = 0;
  Ref<GameObject> target;
  Vec3 from{0};
  Vec3 end{0};
  Quat fromRotation = kIdentity;
  Quat endRotation = kIdentity;
  float power = 0;  // jump height
  float randomness = 0;
  Vec3 strength{0};
  // The shake's walk: its own generator (seeded from the engine's at the
  // start) and the hop it is on, so no hop list has to be stored.
  Random rng;
  int hop = 0;
  Vec3 lastDirection{0};
  Vec3 hopFrom{0};
  Vec3 hopTo{0};
  // The shake's offset as it lies on the position: what the position was
  // under it and what the shake made of it, so taking it off restores the
  // first exactly when nothing else has moved the object since.
  bool laid = false;
  Vec3 under{0};
  Vec3 shaken{0};
  TweenGetter getter;
  TweenSetter setter;
  TweenCallback onComplete;
  TweenCallback onUpdate;
};

namespace {

using Slot = TweenManager::Slot;
using Kind = TweenManager::Kind;

// The offset of the shake at the end of hop `j` (0 at both ends).
Vec3 shakePoint(Slot& s, int j) {
  if (j >= s.count) return Vec3(0);
  Vec3 r = s.rng.insideUnitSphere();
  const float len = glm::length(r);
  r = len > 1e-4f ? r / len : kRight;
  Vec3 dir = r;
  if (j > 1) {
    // Swing back the other way, turned towards a random direction as far as
    // the randomness allows.
    const Vec3 mixed = glm::mix(-s.lastDirection, r, s.randomness / 180.0f);
    const float m = glm::length(mixed);
    if (m > 1e-4f) dir = mixed / m;
  }
  s.lastDirection = dir;
  // The first hop goes the full strength; fading shrinks the later ones
  // evenly towards the rest at the end.
  const float fade = s.fadeOut ? float(s.count - j) / float(s.count - 1) : 1.0f;
  return dir * s.strength * fade;
}

void begin(Slot& s, GameObject& o) {
  switch (s.kind) {
    case Kind::Move:
    case Kind::Jump:
      s.from = o.position();
      break;
    case Kind::LocalMove:
    case Kind::LocalJump:
      s.from = o.localPosition();
      break;
    case Kind::MoveAxis:
      s.from = Vec3(o.position()[s.axis]);
      break;
    case Kind::Scale:
      s.from = o.localScale();
      break;
    case Kind::Shake:
      s.hop = 0;
      s.hopFrom = Vec3(0);
      s.hopTo = shakePoint(s, 1);
      break;
    case Kind::LocalRotate:
      s.fromRotation = o.localRotation();
      break;
    case Kind::Value: {
      const float v = s.getter ? s.getter() : 0.0f;
      s.from = Vec3(std::isfinite(v) ? v : 0.0f);
      break;
    }
  }
}

void apply(Slot& s, GameObject& o, double t, bool done) {
  const double e = evaluate(s.ease, t);
  switch (s.kind) {
    case Kind::Move:
      o.setPosition(snapped(done ? s.end : lerp(s.from, s.end, e), s.snap));
      break;
    case Kind::LocalMove:
      o.setLocalPosition(snapped(done ? s.end : lerp(s.from, s.end, e), s.snap));
      break;
    case Kind::MoveAxis: {
      Vec3 p = o.position();
      p[s.axis] = snapped(done ? s.end.x : s.from.x + (s.end.x - s.from.x) * float(e), s.snap);
      o.setPosition(p);
      break;
    }
    case Kind::Scale:
      o.setLocalScale(snapped(done ? s.end : lerp(s.from, s.end, e), s.snap));
      break;
    case Kind::Jump:
    case Kind::LocalJump: {
      Vec3 p = s.end;
      if (!done) {
        p = lerp(s.from, s.end, e);
        // Each hop is a parabola of height `power` over the straight way.
        const double phase = e * s.count;
        const double f = phase - std::floor(phase);
        p.y += float(s.power * 4 * f * (1 - f));
      }
      p = snapped(p, s.snap);
      if (s.kind == Kind::Jump)
        o.setPosition(p);
      else
        o.setLocalPosition(p);
      break;
    }
    case Kind::Shake: {
      Vec3 offset(0);
      if (!done) {
        const double x = std::clamp(e, 0.0, 1.0) * s.count;
        const int k = std::min(int(x), s.count - 1);
        while (s.hop < k) {
          ++s.hop;
          s.hopFrom = s.hopTo;
          s.hopTo = shakePoint(s, s.hop + 1);
        }
        offset = lerp(s.hopFrom, s.hopTo, x - k);
      }
      s.under = o.position();
      o.setPosition(snapped(s.under + offset, s.snap));
      s.shaken = o.position();
      s.laid = !done;
      break;
    }
    case Kind::LocalRotate:
      o.setLocalRotation(done
                             ? s.endRotation
                             : glm::normalize(glm::slerp(s.fromRotation, s.endRotation, float(e))));
      break;
    case Kind::Value:
      if (s.setter)
        s.setter(snapped(done ? s.end.x : s.from.x + (s.end.x - s.from.x) * float(e), s.snap));
      break;
  }
}

// Takes a shake's offset off its object. When something else moved the
// object after the shake wrote it, that move is kept.
void takeOff(Slot& s) {
  s.laid = false;
  GameObject* o = s.target.get();
  if (!o) return;
  const Vec3 p = o->position();
  o->setPosition(p == s.shaken ? s.under : p - (s.shaken - s.under));
}

bool finite(Vec3 v) {
  return isFinite(v);
}

// A refused start leaves a line in the debug log: the caller's data is wrong.
bool refuse(GameObject& o, const char* what) {
  if (o.alive())
    o.scene().engine().log().line(std::string("tween refused on ") + o.path() + ": " + what);
  return false;
}

bool acceptable(GameObject& o, bool finiteValues) {
  if (!o.alive()) return false;
  if (!finiteValues) return refuse(o, "a value is not a finite number");
  return true;
}

}  // namespace

// [SECTION] TweenSetup

TweenSetup& TweenSetup::ease(Ease ease) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) s->ease = ease;
  return *this;
}

TweenSetup& TweenSetup::delay(float secondsToWait) {
  // Once the tween has begun a new delay would throw it back in time.
  if (auto* s = manager_ ? manager_->find(id_) : nullptr)
    if (!s->begun) s->delay = seconds(secondsToWait);
  return *this;
}

TweenSetup& TweenSetup::onComplete(TweenCallback fn) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) s->onComplete = std::move(fn);
  return *this;
}

TweenSetup& TweenSetup::onUpdate(TweenCallback fn) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) s->onUpdate = std::move(fn);
  return *this;
}

TweenSetup& TweenSetup::snapping(bool on) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) s->snap = on;
  return *this;
}

// [SECTION] TweenManager

// Slots for the tweens a level has running at once (a cut's coins each run
// several), made with the scene so that starting one in play does not touch
// the heap; more are made as needed.
constexpr uint32_t kExpectedTweens = 256;

TweenManager::TweenManager() {
  for (uint32_t made = 0; made < kExpectedTweens; made += kBlock)
    blocks_.push_back(std::make_unique<Slot[]>(kBlock));
  free_.reserve(kExpectedTweens);
  order_.reserve(kExpectedTweens);
}
TweenManager::~TweenManager() = default;

TweenManager::Slot& TweenManager::slot(uint32_t index) const {
  return blocks_[index / kBlock][index % kBlock];
}

TweenManager::Slot* TweenManager::find(TweenId id) const {
  if (id.generation == 0 || id.index >= slotCount_) return nullptr;
  Slot& s = slot(id.index);
  return s.generation == id.generation && s.active ? &s : nullptr;
}

uint32_t TweenManager::acquire(GameObject& target, Kind kind, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slotCount_ / kBlock == blocks_.size()) blocks_.push_back(std::make_unique<Slot[]>(kBlock));
    index = slotCount_++;
  }
  Slot& s = slot(index);
  const uint32_t generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  s = Slot();
  s.generation = generation;
  s.active = true;
  s.kind = kind;
  s.target = Ref<GameObject>(target);
  s.startClock = Time::clock();
  s.duration = seconds(duration);
  order_.push_back(index);
  ++activeCount_;
  return index;
}

TweenSetup TweenManager::setup(uint32_t index) {
  return TweenSetup(*this, TweenId{index, slot(index).generation});
}

TweenSetup TweenManager::move(GameObject& object, Vec3 end, float duration) {
  if (!acceptable(object, finite(end))) return {};
  const uint32_t i = acquire(object, Kind::Move, duration);
  Slot& s = slot(i);
  s.end = end;
  return setup(i);
}

TweenSetup TweenManager::localMove(GameObject& object, Vec3 end, float duration) {
  if (!acceptable(object, finite(end))) return {};
  const uint32_t i = acquire(object, Kind::LocalMove, duration);
  Slot& s = slot(i);
  s.end = end;
  return setup(i);
}

TweenSetup TweenManager::moveAxis(GameObject& object, int axis, float end, float duration) {
  if (!acceptable(object, std::isfinite(end))) return {};
  if (axis < 0 || axis > 2) {
    refuse(object, "the axis is not 0, 1 or 2");
    return {};
  }
  const uint32_t i = acquire(object, Kind::MoveAxis, duration);
  Slot& s = slot(i);
  s.axis = axis;
  s.end = Vec3(end);
  return setup(i);
}

TweenSetup TweenManager::scale(GameObject& object, float end, float duration) {
  return scale(object, Vec3(end), duration);
}

TweenSetup TweenManager::scale(GameObject& object, Vec3 end, float duration) {
  if (!acceptable(object, finite(end))) return {};
  const uint32_t i = acquire(object, Kind::Scale, duration);
  Slot& s = slot(i);
  s.end = end;
  return setup(i);
}

TweenSetup TweenManager::jump(GameObject& object, Vec3 end, float power, int numJumps,
                              float duration, bool snapping) {
  if (!acceptable(object, finite(end) && std::isfinite(power))) return {};
  const uint32_t i = acquire(object, Kind::Jump, duration);
  Slot& s = slot(i);
  s.end = end;
  s.power = power;
  s.count = std::max(1, numJumps);
  s.snap = snapping;
  return setup(i);
}

TweenSetup TweenManager::localJump(GameObject& object, Vec3 end, float power, int numJumps,
                                   float duration, bool snapping) {
  if (!acceptable(object, finite(end) && std::isfinite(power))) return {};
  const uint32_t i = acquire(object, Kind::LocalJump, duration);
  Slot& s = slot(i);
  s.end = end;
  s.power = power;
  s.count = std::max(1, numJumps);
  s.snap = snapping;
  return setup(i);
}

TweenSetup TweenManager::shakePosition(GameObject& object, float duration, float strength,
                                       int vibrato, float randomness, bool snapping, bool fadeOut) {
  return shakePosition(object, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

TweenSetup TweenManager::shakePosition(GameObject& object, float duration, Vec3 strength,
                                       int vibrato, float randomness, bool snapping, bool fadeOut) {
  if (!acceptable(object, finite(strength) && std::isfinite(randomness))) return {};
  const uint32_t i = acquire(object, Kind::Shake, duration);
  Slot& s = slot(i);
  s.strength = strength;
  s.randomness = std::clamp(randomness, 0.0f, 180.0f);
  s.snap = snapping;
  s.fadeOut = fadeOut;
  // Hops over the whole shake; the tolerance keeps 10 × 0.2 s at 2.
  const double hops = std::max(0, vibrato) * s.duration + Time::kTolerance;
  s.count = std::max(2, hops < 1e6 ? int(hops) : 1000000);
  // One draw from the engine's generator per shake, taken in start order.
  s.rng.setSeed(object.scene().engine().random().nextU32());
  return setup(i);
}

TweenSetup TweenManager::localRotate(GameObject& object, Quat end, float duration) {
  if (!acceptable(object, isFinite(end) && glm::length(end) > 1e-6f)) return {};
  const uint32_t i = acquire(object, Kind::LocalRotate, duration);
  Slot& s = slot(i);
  s.endRotation = glm::normalize(end);
  return setup(i);
}

TweenSetup TweenManager::to(GameObject& owner, TweenGetter getter, TweenSetter setter, float end,
                            float duration) {
  if (!acceptable(owner, std::isfinite(end))) return {};
  if (!getter || !setter) {
    refuse(owner, "a value tween needs a getter and a setter");
    return {};
  }
  const uint32_t i = acquire(owner, Kind::Value, duration);
  Slot& s = slot(i);
  s.end = Vec3(end);
  s.getter = std::move(getter);
  s.setter = std::move(setter);
  return setup(i);
}

void TweenManager::kill(TweenId id) {
  Slot* s = find(id);
  if (!s) return;
  stop(*s);
  if (!updating_) collect();
}

void TweenManager::killAll(GameObject& object) {
  const Ref<GameObject> target(object);
  bool any = false;
  for (uint32_t index : order_) {
    Slot& s = slot(index);
    if (s.active && s.target == target) {
      stop(s);
      any = true;
    }
  }
  if (any && !updating_) collect();
}

void TweenManager::clear() {
  for (uint32_t index : order_) {
    Slot& s = slot(index);
    if (s.active) stop(s);
  }
  if (!updating_) collect();
}

bool TweenManager::isActive(TweenId id) const {
  return find(id) != nullptr;
}

void TweenManager::stop(Slot& s) {
  if (s.kind == Kind::Shake && s.laid) takeOff(s);
  s.active = false;
  --activeCount_;
  pendingCollect_ = true;
}

void TweenManager::update() {
  updating_ = true;
  // Only what was running when the update began: a tween started from a
  // callback waits for the next update.
  const size_t n = order_.size();
  // Shakes lie on top of what the other tweens write: their offsets come off
  // first (the last laid first) and go back on after the others have run, so
  // an advance or a jump reads and writes the position as if no shake were
  // running, and a shake's end leaves the object where the others put it.
  for (size_t i = n; i-- > 0;) {
    Slot& s = slot(order_[i]);
    if (s.active && s.laid) takeOff(s);
  }
  // Every tween that begins in this update reads its start values first, as
  // the frame left them: a camera advance requested while another is under
  // way starts from where the camera stood, not from where the earlier
  // advance moves it in this same update, which would make the frame carry
  // a step of each.
  for (size_t i = 0; i < n; ++i) {
    Slot& s = slot(order_[i]);
    if (s.active) beginIfDue(s);
  }
  for (size_t i = 0; i < n; ++i) {
    Slot& s = slot(order_[i]);
    if (s.active && s.kind != Kind::Shake) step(s);
  }
  for (size_t i = 0; i < n; ++i) {
    Slot& s = slot(order_[i]);
    if (s.active && s.kind == Kind::Shake) step(s);
  }
  updating_ = false;
  if (pendingCollect_) collect();
}

void TweenManager::beginIfDue(Slot& s) {
  GameObject* o = s.target.get();
  if (s.begun || !o || Time::clock() - s.startClock - s.delay < -Time::kTolerance) return;
  begin(s, *o);
  s.begun = true;
}

void TweenManager::step(Slot& s) {
  GameObject* o = s.target.get();
  if (!o) {
    // Destroyed under the tween: leave it alone, and do not complete.
    stop(s);
    return;
  }
  const double elapsed = Time::clock() - s.startClock - s.delay;
  if (elapsed < -Time::kTolerance) return;
  beginIfDue(s);
  const bool done = elapsed + Time::kTolerance >= s.duration;
  const double t = done ? 1.0 : std::max(0.0, elapsed) / s.duration;
  apply(s, *o, t, done);
  // The slot stays put while callbacks run (it is only reused after the
  // update), so they may start, kill or clear tweens, this one included.
  if (s.onUpdate) s.onUpdate();
  if (!done || !s.active) return;
  stop(s);
  if (s.onComplete) s.onComplete();
}

void TweenManager::collect() {
  pendingCollect_ = false;
  size_t kept = 0;
  for (uint32_t index : order_) {
    Slot& s = slot(index);
    if (s.active) {
      order_[kept++] = index;
    } else {
      // Let go of the captures now rather than when the slot is reused.
      s.target.reset();
      s.getter = nullptr;
      s.setter = nullptr;
      s.onComplete = nullptr;
      s.onUpdate = nullptr;
      free_.push_back(index);
    }
  }
  order_.resize(kept);
}

}  // namespace dc
