// The bytes as a navmesh set, as the phone build loads one at every level
// start: checked by `readNavMeshSet`, and when accepted loaded into Detour
// and asked what the game asks (agents' paths, nearest points) between
// points taken from the set itself: its tiles' corners and vertices, and a
// point far off the mesh. No set the check accepts may crash a query.
#include <DetourNavMesh.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_set.h"

namespace {

// Vertices taken from each tile; enough to reach its far sides and edges.
constexpr int kVerticesPerTile = 6;

void addPoint(std::vector<dc::Vec3>& points, const float* p) {
  const dc::Vec3 v{p[0], p[1], p[2]};
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) points.push_back(v);
}

std::vector<dc::Vec3> queryPoints(const std::vector<uint8_t>& bytes,
                                  const std::vector<dc::NavMeshSetTile>& tiles) {
  std::vector<dc::Vec3> points;
  for (const dc::NavMeshSetTile& tile : tiles) {
    dtMeshHeader h;
    std::memcpy(&h, bytes.data() + tile.offset, sizeof h);
    addPoint(points, h.bmin);
    addPoint(points, h.bmax);
    const uint8_t* verts = bytes.data() + tile.offset + ((sizeof h + 3) & ~size_t(3));
    for (int i = 0; i < h.vertCount && i < kVerticesPerTile; ++i) {
      const int at = i * h.vertCount / kVerticesPerTile;
      float v[3];
      std::memcpy(v, verts + size_t(at) * sizeof v, sizeof v);
      addPoint(points, v);
    }
  }
  points.push_back({1000, 0, -1000});
  return points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::vector<dc::NavMeshSetTile> tiles;
  std::string error;
  if (!dc::readNavMeshSet(bytes, tiles, &error)) return 0;
  const auto mesh = dc::loadNavMesh(bytes, &error);
  if (!mesh) return 0;

  const std::vector<dc::Vec3> points = queryPoints(bytes, tiles);
  dc::NavPath path;
  for (size_t i = 0; i < points.size(); ++i) {
    mesh->nearestPoint(points[i]);
    mesh->findPath(points[i], points[(i + 1) % points.size()], path);
    mesh->findPath(points[i], points[(i + points.size() / 2) % points.size()], path);
  }
  mesh->polygonCount();

  // What Detour gives back is what `dashcut navmesh` ships: the check must
  // take it again.
  std::vector<dc::NavMeshSetTile> again;
  if (!dc::readNavMeshSet(mesh->toBytes(), again, &error)) {
    std::fprintf(stderr, "Detour's own bytes of an accepted set are refused: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
