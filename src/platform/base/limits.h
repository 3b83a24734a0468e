// How much data the game takes from a file before it refuses it. Every file
// the game reads may be hostile: these bounds keep a small file from growing
// into gigabytes, a deep tree or a long load. docs/levels.md lists them; the
// shipped data sits far below each.
#pragma once

#include <cstdint>

namespace dc::limits {

// A level, template, animator controller, input script or settings file (JSON
// text).
inline constexpr uintmax_t kDataFileBytes = 4u << 20;
// A model (.gltf with embedded buffers, or .glb).
inline constexpr uintmax_t kModelFileBytes = 32u << 20;
// The width and height of a texture a model or the HUD brings (checked in the
// image's header before it is decoded: four bytes a pixel, so 64 MiB at most).
inline constexpr int kTextureSide = 4096;
// A sound (16-bit mono WAV): a minute at 48 kHz is under 6 MiB.
inline constexpr uintmax_t kSoundFileBytes = 8u << 20;
// A baked navmesh set.
inline constexpr uintmax_t kNavMeshSetBytes = 16u << 20;
// How far from the origin (metres, on each axis) a navmesh coordinate or a
// point a path is asked about may lie. Detour squares coordinate differences
// and turns coordinates into tile indices and 16-bit tree bounds without a
// check: inside this box the largest squared distance (1.2e9) stays far from
// float's 3.4e38, every tile index fits an int, and floats still resolve a
// millimetre. The shipped levels lie within 50 m of the origin.
inline constexpr float kWorldExtent = 10'000;
// The objects one scene holds once every template instance is expanded.
inline constexpr int64_t kSceneObjects = 100'000;
// Parents above the deepest object of a scene (a root object has depth 0).
inline constexpr int kHierarchyDepth = 128;

}  // namespace dc::limits
