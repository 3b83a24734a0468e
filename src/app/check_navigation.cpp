// The walk to the exit: after the clear the hero's agent walks to the
// registry's `finalPos`, and an agent sent somewhere it cannot reach stops at
// the nearest point it can. The navmesh is baked as the level's start bakes
// it, from the walkable and carved colliders as the file places them.
#include <cmath>
#include <string>

#include "app/check_rules.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation.h"
#include "play/game_manager.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// How far a point may be from the navmesh and still count as on it: a little
// across (the mesh's edges lie on voxel steps), and up to a step's height
// above or below (an object's origin may sit on the ground's surface).
constexpr float kOnMeshAcross = 0.1f;
constexpr float kOnMeshHeight = 1.0f;

float across(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Empty when `p` is on the mesh; otherwise how far off it is.
std::string offMesh(const NavMesh& mesh, Vec3 p) {
  const auto near = mesh.nearestPoint(p);
  if (!near) return "no point of it near";
  if (across(p, *near) <= kOnMeshAcross && std::abs(p.y - near->y) <= kOnMeshHeight) return {};
  return number(glm::length(p - *near)) + " from its nearest point";
}

}  // namespace

void checkWalkOut(Scene& scene, const TapController& hero, const GameManager& registry,
                  Findings& out) {
  const GameObject* exit = registry.finalPos.get();
  if (!exit) return;  // the loader refuses an empty finalPos
  Navigation navigation(scene);
  std::string why;
  if (!navigation.bake(&why)) {
    out.add("the navmesh does not bake (" + why +
            "): the hero cannot walk to GameManager.finalPos");
    return;
  }
  const NavMesh* mesh = navigation.navMesh();
  if (!mesh) {
    out.add(
        "no navmesh: no active collider with NavMeshWalkable for the hero to walk to "
        "GameManager.finalPos on");
    return;
  }

  const Vec3 goal = exit->position();
  const Vec3 start = hero.gameObject().position();
  if (const std::string off = offMesh(*mesh, goal); !off.empty()) {
    out.add(registry.gameObject(), "GameManager.finalPos " + quoted(*exit) + " at " + point(goal) +
                                       " is off the navmesh (" + off + ")");
    return;
  }
  if (const std::string off = offMesh(*mesh, start); !off.empty()) {
    out.add(hero.gameObject(),
            "the hero starts at " + point(start) + ", off the navmesh (" + off + ")");
    return;
  }
  NavPath path;
  if (!mesh->findPath(start, goal, path) || !path.complete) {
    const std::string end =
        path.corners.empty() ? "" : ": the walk ends at " + point(path.corners.back());
    out.add(registry.gameObject(), "GameManager.finalPos " + quoted(*exit) + " at " + point(goal) +
                                       " cannot be reached from the hero's start " + point(start) +
                                       end);
  }
}

}  // namespace dc
