// The navmesh-set bytes, checked before a navmesh backend sees them.
//
// Both backends (Detour on desktop, the phone build's WebAssembly Detour)
// trust what they are given: a cut or corrupted file must be refused here,
// never read out of bounds there. The layout is in navigation.h.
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

// The tiles of a navmesh set whose header, tile headers and tile data all
// check out; false with the reason in `error` (prefixed "navmesh set: ")
// when anything does not.
bool readNavMeshSet(const std::vector<uint8_t>& bytes, std::vector<NavMeshSetTile>& tiles,
                    std::string* error);

}  // namespace dc
