// The navmesh-set bytes, checked before a navmesh backend sees them.
//
// Both backends (Detour on desktop, the phone build's WebAssembly Detour)
// trust what they are given: a cut or corrupted file must be refused here,
// never read out of bounds, dereference a null pointer or turn an out-of-range
// float into an integer there. The layout is in navigation.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dc {

constexpr int32_t kNavMeshSetMagic = 'M' << 24 | 'S' << 16 | 'E' << 8 | 'T';
constexpr int32_t kNavMeshSetVersion = 1;
// Magic, version and tile count, then the navmesh parameters.
constexpr size_t kNavMeshSetParamsOffset = 12;
constexpr size_t kNavMeshSetHeaderSize = 40;

// One tile's data where it lies in the bytes.
struct NavMeshSetTile {
  uint32_t ref = 0;
  size_t offset = 0;
  size_t size = 0;
};

// The tiles of a navmesh set that Detour can load and answer the game's
// queries on (nearest polygon, path, straight path, closest point) for any
// point `inNavWorld` takes; false with one line in `error`, "navmesh set:
// <problem>" (e.g. "navmesh set: tile 0: polygon 3's detail mesh has no
// triangles"), when anything does not check out.
//
// Beyond the frame (sizes, counts, indices in range) that means: one tile, as
// the game bakes (several would link through Detour's external links, which
// are not vouched for here); no off-mesh links (the game makes none); every
// float finite and inside the world (limits::kWorldExtent); every polygon
// with 3 to 6 corners and a detail mesh of at least one triangle with a
// boundary edge, which Detour's nearest-point search needs to find an edge.
bool readNavMeshSet(const std::vector<uint8_t>& bytes, std::vector<NavMeshSetTile>& tiles,
                    std::string* error);

// A point a navmesh query may be asked about: finite and within
// limits::kWorldExtent of the origin on each axis. Both backends answer no
// path and no nearest point for any other, before Detour turns it into tile
// indices.
bool inNavWorld(const float p[3]);

}  // namespace dc
