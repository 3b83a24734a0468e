// The per-scene navigation service: gathers the marked colliders and bakes,
// or reads the navmesh shipped for the scene.
#include <algorithm>
#include <filesystem>

#include "platform/base/limits.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_cache.h"
#include "platform/physics/physics.h"
#include "platform/storage/file_read.h"

namespace dc {

namespace {

float cross(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex outline, seen from above, of a set of points (monotone chain).
std::vector<Vec2> hullXZ(const std::vector<Vec3>& points) {
  std::vector<Vec2> p;
  p.reserve(points.size());
  for (const Vec3& v : points) p.push_back({v.x, v.z});
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

bool usable(const Component& c) {
  return c.alive() && c.enabled() && c.gameObject().activeInHierarchy();
}

}  // namespace

Navigation::Navigation(Scene& scene) : scene_(scene) {}
Navigation::~Navigation() = default;

Navigation* Navigation::of(Scene& scene) {
  return scene.system<Navigation>();
}

NavBakeInput Navigation::gatherInput() const {
  NavBakeInput in;
  std::vector<Vec3> tris;
  for (auto& o : scene_.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    const bool walkable = o->getComponent<NavMeshWalkable>() != nullptr;
    const bool obstacle = o->getComponent<NavMeshObstacle>() != nullptr;
    if (!walkable && !obstacle) continue;
    for (auto& c : o->components()) {
      auto* col = dynamic_cast<const Collider*>(c.get());
      if (!col || !usable(*col)) continue;
      if (walkable) col->appendWorldTriangles(in.walkable);
      if (!obstacle) continue;
      tris.clear();
      col->appendWorldTriangles(tris);
      if (tris.empty()) continue;
      NavObstacleShape shape;
      shape.outline = hullXZ(tris);
      shape.minY = shape.maxY = tris[0].y;
      for (const Vec3& v : tris) {
        shape.minY = std::min(shape.minY, v.y);
        shape.maxY = std::max(shape.maxY, v.y);
      }
      if (shape.outline.size() >= 3) in.obstacles.push_back(std::move(shape));
    }
  }
  return in;
}

bool Navigation::bake(std::string* error) {
  mesh_.reset();
  const NavBakeInput in = gatherInput();
  if (in.walkable.empty()) return true;
  std::string why;
  mesh_ = scene_.engine().navMeshes().bake(in, settings, &why);
  if (mesh_) return true;
  // A level that bakes nothing walks nowhere; say so and play on.
  scene_.engine().log().line("navmesh: " + why);
  if (error) *error = why;
  return false;
}

bool Navigation::loadShipped(std::string* error) {
  mesh_.reset();
  // The same test as a bake's: only a scene with walkable ground has a file.
  if (gatherInput().walkable.empty()) return true;
  const std::string relative = shippedNavMeshPath(scene_.path());
  // "<file>: <problem>": the reader's own line, or the check's without its
  // "navmesh set" label.
  std::string why;
  const auto text = readFileCapped(scene_.engine().config().assetsDir / relative, relative,
                                   limits::kNavMeshSetBytes, &why);
  if (text) {
    mesh_ = loadNavMesh(std::vector<uint8_t>(text->begin(), text->end()), &why);
    const std::string label = "navmesh set: ";
    if (why.compare(0, label.size(), label) == 0) why.erase(0, label.size());
    why = relative + ": " + why;
  }
  if (mesh_) return true;
  // A level without its navmesh walks nowhere; say so and play on.
  scene_.engine().log().line("navmesh: " + why);
  if (error) *error = why;
  return false;
}

std::string shippedNavMeshPath(const std::string& scenePath) {
  return "navmesh/" + std::filesystem::path(scenePath).stem().string() + ".mset";
}

void Navigation::sceneStarted() {
  // Once the level's objects are in place, before any first-run step.
#ifdef __EMSCRIPTEN__
  loadShipped();
#else
  bake();
#endif
}

}  // namespace dc
