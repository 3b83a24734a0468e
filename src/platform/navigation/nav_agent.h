// NavMeshAgent: walks its object along navmesh paths, on scaled time.
#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/navigation/navigation.h"

namespace dc {

// Each frame the agent speeds up towards `speed` (by at most `acceleration`
// per second), heads for the next corner of its path, slows down so as to stop
// `stoppingDistance` short of the end, and stands still (velocity 0) once
// there. An unreachable destination walks it to the nearest reachable point.
// Level data holds it disabled ("enabled": false) until code enables it; the
// trace gets a `nav` line when it is enabled or given a destination.
class NavMeshAgent : public Component {
 public:
  static void declareFields(FieldList<NavMeshAgent>& f);
  std::string validateFields();

  float speed = 3.5f;
  float acceleration = 8;
  float stoppingDistance = 0;
  // Level data; the clearance agents keep from walls and obstacles is the
  // agent radius the navmesh was baked with (Navigation::settings).
  float radius = 0.5f;

  // Hides Component::setEnabled to write the trace line when it enables.
  void setEnabled(bool on);
  // Plans a path to `target` and starts walking it (when enabled). False when
  // the scene has no navmesh or the agent is nowhere near it; the agent then
  // stands.
  bool setDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  Vec3 velocity() const { return velocity_; }
  bool hasPath() const { return next_ < corners_.size(); }
  // Along the path that is left; 0 when standing.
  float remainingDistance() const;
  const std::vector<Vec3>& pathCorners() const { return corners_; }

  void awake() override;
  void update() override;
  void onDisable() override;

 private:
  void traceLine() const;
  void stop();

  bool enabledInLevel_ = false;
  Vec3 destination_{0};
  std::vector<Vec3> corners_;
  // The query's answer, kept with its room so that a new destination in play
  // does not allocate.
  NavPath found_;
  size_t next_ = 0;
  float heightOffset_ = 0;  // object height above the mesh when the path was made
  Vec3 velocity_{0};
};

}  // namespace dc
