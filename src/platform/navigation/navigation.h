// Navigation: a navmesh baked from the level's walkable colliders, and path
// queries on it.
//
// [SECTION] Markers    — which colliders are walkable ground or carved obstacles
// [SECTION] NavMesh    — the backend interface: bake, path corners, bytes
// [SECTION] Navigation — the per-scene service that bakes (the phone build:
//                         loads) when a level starts
//
// The backend (Recast/Detour on desktop, navigation_detour.cpp) stays behind
// NavMesh: the phone build cannot compile Detour and instead loads the bytes
// the desktop build baked, in the navmesh-set layout of Recast's tools (int32
// magic 'MSET', version 1, tile count, the navmesh parameters, then each
// tile's ref, size and data; little-endian), and answers the same queries.
// Steering along the corners is our own code (nav_agent.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/scene_system.h"

namespace dc {

class Scene;

// [SECTION] Markers

// The colliders on this object are ground that agents walk on (their upward
// faces, within the slope limit).
class NavMeshWalkable : public Component {
 public:
  static void declareFields(FieldList<NavMeshWalkable>&) {}
};

// The colliders on this object are carved out of the navmesh: agents keep
// their radius away from the shape's outline, from its bottom to its top.
class NavMeshObstacle : public Component {
 public:
  static void declareFields(FieldList<NavMeshObstacle>&) {}
};

// [SECTION] NavMesh

struct NavBakeSettings {
  float cellSize = 0.25f;  // horizontal voxel, world units
  float cellHeight = 0.1f;
  float agentRadius = 0.4f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees
};

struct NavObstacleShape {
  std::vector<Vec2> outline;  // convex, (x, z), either winding
  float minY = 0, maxY = 0;
};

struct NavBakeInput {
  std::vector<Vec3> walkable;  // triangles (three points each), outward-facing
  std::vector<NavObstacleShape> obstacles;
};

struct NavPath {
  std::vector<Vec3> corners;  // from the start (on the mesh) to the end
  bool complete = false;      // false: the end is the nearest reachable point
};

class NavMesh {
 public:
  virtual ~NavMesh() = default;
  // The corners of the path from `from` to `to`. A target off the mesh or out
  // of reach gives the path to the nearest point that can be reached; false
  // only when `from` has no mesh anywhere near.
  virtual bool findPath(Vec3 from, Vec3 to, NavPath& out) const = 0;
  // The nearest point on the mesh.
  virtual std::optional<Vec3> nearestPoint(Vec3 p) const = 0;
  virtual int polygonCount() const = 0;
  // The navmesh set; `loadNavMesh` reads it back.
  virtual std::vector<uint8_t> toBytes() const = 0;
};

// Bakes a single-tile navmesh; null with the reason in `error` when the input
// has no walkable ground left.
std::unique_ptr<NavMesh> bakeNavMesh(const NavBakeInput& input, const NavBakeSettings& settings,
                                     std::string* error);
// Reads a navmesh set; null with the reason in `error` when the bytes are not
// one (they are checked before the backend sees them).
std::unique_ptr<NavMesh> loadNavMesh(const std::vector<uint8_t>& bytes, std::string* error);
// Where a scene's baked navmesh ships inside the assets folder:
// navmesh/<scene file stem>.mset.
std::string shippedNavMeshPath(const std::string& scenePath);

// [SECTION] Navigation

class Navigation : public SceneSystem {
 public:
  explicit Navigation(Scene& scene);
  ~Navigation() override;
  static Navigation* of(Scene& scene);

  NavBakeSettings settings;

  // Bakes from the scene's walkable and obstacle colliders as they are now,
  // or takes the mesh the engine baked before from the very same input
  // (Engine::navMeshes). A scene with no walkable collider has no navmesh,
  // and that is not an error.
  bool bake(std::string* error = nullptr);
  // Reads what the desktop build baked for this scene (`dashcut navmesh`
  // writes it): the level start of the phone build, which cannot bake. A
  // scene with no walkable collider has no navmesh, and that is not an error.
  bool loadShipped(std::string* error = nullptr);
  // The scene's input to a bake (tests, tools writing navmesh files).
  NavBakeInput gatherInput() const;
  const NavMesh* navMesh() const { return mesh_.get(); }

  void sceneStarted() override;

 private:
  Scene& scene_;
  // Shared with the engine's cache: a query answers alike whatever was asked before.
  std::shared_ptr<const NavMesh> mesh_;
};

}  // namespace dc
