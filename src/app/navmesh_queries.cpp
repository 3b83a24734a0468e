/*
 * Builds a JSON record of how this build's navmesh answers a set of queries. The points come from
 * the scene and the bake input: pathQueries derives them from the ground's bounds, the hero, the
 * exit and the carved obstacles. Each query is then answered as a path, and both its ends are also
 * answered as nearest points. Nothing is random, so the same scene and mesh ask the same
 * questions.
 */
#include "app/navmesh_queries.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/core/scene.h"
#include "platform/navigation/navigation.h"
#include "play/game_manager.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

using nlohmann::json;

struct Query {
  std::string name;
  Vec3 from{0}, to{0};
};

json point(Vec3 p) {
  return json::array({p.x, p.y, p.z});
}

struct Box {
  Vec3 lo{0}, hi{0};
};

// The list must not be empty, since the box is seeded with its first point. Seeding with zero
// instead would wrongly pull the origin into the box.
Box bounds(const std::vector<Vec3>& points) {
  Box b{points.front(), points.front()};
  for (const Vec3& p : points) {
    b.lo = glm::min(b.lo, p);
    b.hi = glm::max(b.hi, p);
  }
  return b;
}

// The points are the level's own: where the hero starts, where it walks out,
// the corners and the holes of the ground it walks on.
std::vector<Query> pathQueries(const Scene& scene, const NavBakeInput& input) {
  const Box ground = bounds(input.walkable);
  const float top = ground.hi.y;
  // Halfway in x and z but at the highest y of the ground. Ground from x -5 to 5 and z 0 to 40
  // gives x 0 and z 20.
  const Vec3 centre{(ground.lo.x + ground.hi.x) / 2, top, (ground.lo.z + ground.hi.z) / 2};
  const TapController* hero = scene.findComponent<TapController>();
  const GameManager* registry = scene.findComponent<GameManager>();
  // A scene without a hero still gets its queries, starting from the middle of the ground.
  const Vec3 start = hero ? hero->gameObject().position() : centre;
  // 8 units past the ground's largest x: with ground ending at x 5, the point is at x 13.
  const Vec3 offMesh{ground.hi.x + 8, top, centre.z};

  std::vector<Query> out;
  // Left out when the hero, the manager or its exit reference is absent, so the number of queries
  // varies by scene.
  if (hero && registry && registry->finalPos.get())
    out.push_back({"hero to the exit", start, registry->finalPos.get()->position()});
  out.push_back(
      {"corner to corner", {ground.lo.x, top, ground.lo.z}, {ground.hi.x, top, ground.hi.z}});
  out.push_back({"to the far corner", start, {ground.lo.x, top, ground.hi.z}});
  // Straight through a carved obstacle: the path must bend round its outline.
  const size_t maxObstacles = 3;
  for (size_t i = 0; i < std::min(input.obstacles.size(), maxObstacles); ++i) {
    std::vector<Vec3> outline;
    // An outline is flat: its second coordinate is the world z, and the obstacle's lowest height
    // supplies y.
    for (Vec2 p : input.obstacles[i].outline)
      outline.push_back({p.x, input.obstacles[i].minY, p.y});
    const Box b = bounds(outline);
    const Vec3 mid = (b.lo + b.hi) * 0.5f;
    // Half the width plus 1.5 units puts both ends clear of the obstacle in x. One spanning x 4 to
    // 6 has its middle at 5 and a reach of 2.5, so the query runs from 2.5 to 7.5.
    const float reach = (b.hi.x - b.lo.x) / 2 + 1.5f;
    out.push_back({"past obstacle " + std::to_string(i + 1), mid - Vec3(reach, 0, 0),
                   mid + Vec3(reach, 0, 0)});
  }
  out.push_back({"to a point off the mesh", start, offMesh});
  out.push_back({"from a point off the mesh", offMesh, start});
  return out;
}

// The corners are written whether or not a path was found, as one flat list: (1,0,2) and (3,0,4)
// become 1,0,2,3,0,4, so a reader takes them in threes.
json pathAnswer(const NavMesh& mesh, const Query& q) {
  NavPath path;
  const bool ok = mesh.findPath(q.from, q.to, path);
  json corners = json::array();
  for (const Vec3& c : path.corners)
    for (float v : {c.x, c.y, c.z}) corners.push_back(v);
  return {{"name", q.name}, {"from", point(q.from)},     {"to", point(q.to)},
          {"ok", ok},       {"complete", path.complete}, {"corners", corners}};
}

// No nearest point is written as null, which keeps it distinct from a point at the origin.
json nearestAnswer(const NavMesh& mesh, const std::string& name, Vec3 p) {
  const std::optional<Vec3> near = mesh.nearestPoint(p);
  return {{"name", name}, {"point", point(p)}, {"nearest", near ? point(*near) : json()}};
}

}  // namespace

std::string navMeshQueriesJson(const Scene& scene, const NavBakeInput& input, const NavMesh& mesh,
                               const std::string& meshFile) {
  json paths = json::array();
  json nearest = json::array();
  // bounds needs at least one point. Without walkable ground both lists stay empty, and the rest
  // of the record is still written.
  if (!input.walkable.empty()) {
    for (const Query& q : pathQueries(scene, input)) {
      paths.push_back(pathAnswer(mesh, q));
      nearest.push_back(nearestAnswer(mesh, "start of " + q.name, q.from));
      nearest.push_back(nearestAnswer(mesh, "end of " + q.name, q.to));
    }
  }
  const json out = {{"scene", scene.path()},
                    {"navmesh", meshFile},
                    {"polygons", mesh.polygonCount()},
                    {"paths", paths},
                    {"nearest", nearest}};
  // Indented by one space per level. The library sorts object keys by default, so they appear
  // alphabetically and not in the order given above.
  return out.dump(1) + "\n";
}

}  // namespace dc
