// The navmesh backend of the phone build. Recast cannot be compiled for the
// web here, so nothing is baked: the game ships the navmesh sets the desktop
// build baked (`dashcut navmesh`), and Detour built for WebAssembly
// (@recast-navigation/core) answers the queries through the page's bridge,
// web/nav_bridge.mjs (globalThis.dashcutNav, started before the first scene).
//
// The bridge's Detour trusts the tiles it imports, so the bytes pass the
// desktop loader's own checks (navmesh_set.cpp) before they cross.
#include <emscripten.h>

#include <array>

#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_set.h"

// The calls into the bridge. Points cross as three floats in wasm memory;
// answers are written back there. Plain ES2017 inside: emscripten 3.1.6's
// JS tools reject newer syntax here.

// A handle (> 0), or -1 with the bridge's reason written to `why`.
EM_JS(int, dc_nav_load, (const uint8_t* bytes, int size, char* why, int whySize), {
  var nav = globalThis.dashcutNav;
  var handle = -1;
  var reason = "the navmesh bridge is not on the page (web/nav_bridge.mjs)";
  if (nav) {
    handle = nav.load(HEAPU8.slice(bytes, bytes + size));
    reason = nav.lastError || "refused";
  }
  if (handle < 0) stringToUTF8(reason, why, whySize);
  return handle;
});

EM_JS(void, dc_nav_free, (int handle), {
  if (globalThis.dashcutNav) globalThis.dashcutNav.free(handle);
});

EM_JS(int, dc_nav_polygons, (int handle), { return globalThis.dashcutNav.polygonCount(handle); });

// 1 with the nearest point in `out`, 0 when there is none.
EM_JS(int, dc_nav_nearest, (int handle, const float* p, float* out), {
  var at = p >> 2;
  var near =
      globalThis.dashcutNav.nearestPoint(handle, [ HEAPF32[at], HEAPF32[at + 1], HEAPF32[at + 2] ]);
  if (!near) return 0;
  HEAPF32.set(near, out >> 2);
  return 1;
});

// -1 when there is no path, else 1 complete or 0 not, with the corners
// (at most `maxCorners`) in `corners` and their number in `count`.
EM_JS(int, dc_nav_path,
      (int handle, const float* from, const float* to, float* corners, int maxCorners, int* count),
      {
        var a = from >> 2;
        var b = to >> 2;
        var path =
            globalThis.dashcutNav.findPath(handle, [ HEAPF32[a], HEAPF32[a + 1], HEAPF32[a + 2] ],
                                           [ HEAPF32[b], HEAPF32[b + 1], HEAPF32[b + 2] ]);
        if (!path.ok) return -1;
        var n = Math.min(path.corners.length / 3, maxCorners);
        HEAPF32.set(path.corners.slice(0, n * 3), corners >> 2);
        HEAP32[count >> 2] = n;
        return path.complete ? 1 : 0;
      });

namespace dc {

namespace {

// As many as the desktop's Detour returns.
constexpr int kMaxCorners = 256;

class WebNavMesh : public NavMesh {
 public:
  WebNavMesh(int handle, std::vector<uint8_t> bytes)
      : handle_(handle), bytes_(std::move(bytes)), polys_(dc_nav_polygons(handle)) {}
  ~WebNavMesh() override { dc_nav_free(handle_); }
  WebNavMesh(const WebNavMesh&) = delete;
  WebNavMesh& operator=(const WebNavMesh&) = delete;

  bool findPath(Vec3 from, Vec3 to, NavPath& out) const override {
    out.corners.clear();
    out.complete = false;
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    // As the desktop's: no nearest polygon for a point outside the world.
    if (!inNavWorld(a) || !inNavWorld(b)) return false;
    std::array<float, kMaxCorners * 3> corners;
    int count = 0;
    const int found = dc_nav_path(handle_, a, b, corners.data(), kMaxCorners, &count);
    if (found < 0) return false;
    for (int i = 0; i < count; ++i)
      out.corners.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
    out.complete = found == 1;
    return true;
  }

  std::optional<Vec3> nearestPoint(Vec3 p) const override {
    const float at[3] = {p.x, p.y, p.z};
    if (!inNavWorld(at)) return std::nullopt;
    float near[3];
    if (!dc_nav_nearest(handle_, at, near)) return std::nullopt;
    return Vec3(near[0], near[1], near[2]);
  }

  int polygonCount() const override { return polys_; }

  // The set it was loaded from: the bridge's mesh is that set, unchanged.
  std::vector<uint8_t> toBytes() const override { return bytes_; }

 private:
  int handle_;
  std::vector<uint8_t> bytes_;
  int polys_;
};

}  // namespace

std::unique_ptr<NavMesh> bakeNavMesh(const NavBakeInput&, const NavBakeSettings&,
                                     std::string* error) {
  if (error)
    *error =
        "navmeshes are baked by the desktop build (dashcut navmesh); the phone build loads "
        "navmesh/<scene>.mset";
  return nullptr;
}

std::unique_ptr<NavMesh> loadNavMesh(const std::vector<uint8_t>& bytes, std::string* error) {
  std::vector<NavMeshSetTile> tiles;
  if (!readNavMeshSet(bytes, tiles, error)) return nullptr;
  char why[256] = {};
  const int handle = dc_nav_load(bytes.data(), int(bytes.size()), why, int(sizeof why));
  if (handle < 0) {
    if (error) *error = std::string("navmesh bridge: ") + why;
    return nullptr;
  }
  return std::make_unique<WebNavMesh>(handle, bytes);
}

}  // namespace dc
