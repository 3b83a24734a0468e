/*
 * Looks a bake up by comparing whole inputs, not hashes, so a hit cannot be a collision. The
 * vector's order is the record of use: hits and new meshes go to the back, evictions leave from
 * the front. A mesh dropped here lives on while a caller still holds its pointer.
 */
#include "platform/navigation/navmesh_cache.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace dc {

namespace {

// Bits, not values: 0 and -0 (or two NaNs) compare equal as floats yet need
// not bake alike, and a kept mesh must be exactly what a fresh bake gives.
template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameBits(const NavBakeSettings& a, const NavBakeSettings& b) {
  static_assert(sizeof(NavBakeSettings) == 6 * sizeof(float), "settings hold no padding");
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Field by field, since the outline vector's own bytes hold pointers, not points.
bool sameBits(const NavObstacleShape& a, const NavObstacleShape& b) {
  return std::memcmp(&a.minY, &b.minY, sizeof a.minY) == 0 &&
         std::memcmp(&a.maxY, &b.maxY, sizeof a.maxY) == 0 && sameBits(a.outline, b.outline);
}

bool sameBits(const NavBakeInput& a, const NavBakeInput& b) {
  return sameBits(a.walkable, b.walkable) && a.obstacles.size() == b.obstacles.size() &&
         std::equal(
             a.obstacles.begin(), a.obstacles.end(), b.obstacles.begin(),
             [](const NavObstacleShape& x, const NavObstacleShape& y) { return sameBits(x, y); });
}

}  // namespace

std::shared_ptr<const NavMesh> NavMeshCache::bake(const NavBakeInput& input,
                                                  const NavBakeSettings& settings,
                                                  std::string* error) {
  const auto kept = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return sameBits(e.settings, settings) && sameBits(e.input, input);
  });
  if (kept != entries_.end()) {
    // A hit on B turns A, B, C into A, C, B; `kept` then points at C, so the mesh is read from the
    // back.
    std::rotate(kept, kept + 1, entries_.end());
    return entries_.back().mesh;
  }
  std::shared_ptr<const NavMesh> mesh = bakeNavMesh(input, settings, error);
  if (!mesh) return nullptr;
  // Evicts only after a successful bake, so a failure costs no kept mesh.
  if (entries_.size() >= kCapacity) entries_.erase(entries_.begin());
  entries_.push_back({input, settings, mesh});
  return mesh;
}

}  // namespace dc
