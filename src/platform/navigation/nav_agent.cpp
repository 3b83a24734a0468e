/*
 * Moves an object along the corners of a navmesh path, speeding up and braking on the way.
 * setDestination plans the path and stores its corners raised to the object's own height; update
 * then walks them frame by frame, with next_ as the index of the corner ahead. A path counts as
 * present while next_ is inside corners_, so stop ends a walk by emptying the list. Speed carries
 * over between frames through velocity_.
 */
#include "platform/navigation/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation.h"
#include "platform/time/time.h"

namespace dc {

namespace {

// Closer than this to the end counts as there: float steps never land exactly.
constexpr float kArrived = 1e-4f;

// An empty string means valid. NaN needs the finite test, since NaN < 0 is false.
std::string checkNonNegative(float v, const char* name) {
  if (!std::isfinite(v) || v < 0) return std::string(name) + " must be 0 or more";
  return {};
}

}  // namespace

void NavMeshAgent::declareFields(FieldList<NavMeshAgent>& f) {
  f.add("enabled", &NavMeshAgent::enabledInLevel_);
  f.add("speed", &NavMeshAgent::speed);
  f.add("acceleration", &NavMeshAgent::acceleration);
  f.add("stoppingDistance", &NavMeshAgent::stoppingDistance);
  f.add("radius", &NavMeshAgent::radius);
}

std::string NavMeshAgent::validateFields() {
  for (auto [v, name] : {std::pair{speed, "speed"},
                         {acceleration, "acceleration"},
                         {stoppingDistance, "stoppingDistance"},
                         {radius, "radius"}})
    if (auto e = checkNonNegative(v, name); !e.empty()) return e;
  return {};
}

void NavMeshAgent::awake() {
  // The base call sets the state without the trace line that this class's own setEnabled writes.
  Component::setEnabled(enabledInLevel_);
  destination_ = gameObject().position();
  // Room for the paths of a level: a few corners around its obstacles.
  constexpr size_t kExpectedCorners = 32;
  corners_.reserve(kExpectedCorners);
  found_.corners.reserve(kExpectedCorners);
}

void NavMeshAgent::setEnabled(bool on) {
  Component::setEnabled(on);
  if (on)
    traceLine();
  else
    velocity_ = Vec3(0);
}

void NavMeshAgent::traceLine() const {
  if (!engine().trace().enabled()) return;  // the path is built only for a reader
  engine()
      .trace()
      .line("nav")
      .str("object", gameObject().path())
      .boolean("enabled", enabled())
      .vec3("destination", destination_);
}

bool NavMeshAgent::setDestination(Vec3 target) {
  if (!isFinite(target)) return false;
  destination_ = target;
  traceLine();
  const Navigation* nav = Navigation::of(scene());
  const NavMesh* mesh = nav ? nav->navMesh() : nullptr;
  const Vec3 pos = gameObject().position();
  // On failure the old path is dropped too, while destination_ already holds the new target.
  if (!mesh || !mesh->findPath(pos, target, found_) || found_.corners.empty()) {
    stop();
    return false;
  }
  // Walk at the height the object stands above the mesh (its origin may sit
  // on the ground surface or above it), whatever the voxel heights.
  heightOffset_ = pos.y - found_.corners.front().y;
  corners_.assign(found_.corners.begin(), found_.corners.end());
  for (Vec3& c : corners_) c.y += heightOffset_;
  // The corners are already lifted, so the first differs from the object only horizontally;
  // standing on it, the agent heads straight for the second.
  next_ = glm::length(corners_.front() - pos) < kArrived ? 1 : 0;
  return true;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath()) return 0;
  float d = glm::length(corners_[next_] - gameObject().position());
  for (size_t i = next_ + 1; i < corners_.size(); ++i)
    d += glm::length(corners_[i] - corners_[i - 1]);
  return d;
}

void NavMeshAgent::stop() {
  corners_.clear();
  next_ = 0;
  velocity_ = Vec3(0);
}

void NavMeshAgent::onDisable() {
  velocity_ = Vec3(0);
}

void NavMeshAgent::update() {
  const float dt = Time::deltaTime();
  if (!hasPath()) {
    velocity_ = Vec3(0);
    return;
  }
  // With time standing still, path and velocity are kept, and the division by dt at the end is
  // avoided.
  if (dt <= 0) return;
  GameObject& o = gameObject();
  const float left = remainingDistance() - stoppingDistance;
  if (left <= kArrived) {
    stop();
    return;
  }
  // Speed up towards `speed`, but never faster than lets it stop in time.
  const float brake = std::sqrt(2 * acceleration * left);
  // From v² = 2·a·d: at acceleration 8, 1 unit left allows 4, so a speed of 3.5 holds; 0.25 left
  // allows 2.
  const float target = std::min(speed, brake);
  const float now = glm::length(velocity_);
  const float change = acceleration * dt;
  const float newSpeed =
      now < target ? std::min(target, now + change) : std::max(target, now - change);
  float travel = std::min(newSpeed * dt, left);

  const Vec3 from = o.position();
  Vec3 pos = from;
  // One frame may pass several corners, the rest of the travel carrying over. A zero-length
  // segment takes the first branch, so travel / d has d above 0.
  while (travel > 0 && next_ < corners_.size()) {
    const Vec3 seg = corners_[next_] - pos;
    const float d = glm::length(seg);
    if (d <= travel) {
      pos = corners_[next_++];
      travel -= d;
    } else {
      pos += seg * (travel / d);
      travel = 0;
    }
  }
  o.setPosition(pos);
  const Vec3 moved = pos - from;
  const Vec3 flat{moved.x, 0, moved.z};
  // Only the horizontal move turns the object, so slopes do not tilt it.
  if (glm::length(flat) > 1e-6f) o.setRotation(lookRotation(flat, kUp, o.rotation()));
  if (remainingDistance() - stoppingDistance <= kArrived) {
    stop();
    return;
  }
  velocity_ = moved / dt;
}

}  // namespace dc
