// Only Detour's data layout is used here (structs, constants and inline
// helpers from its headers), so the phone build, which cannot link Detour,
// checks with the same code.
//
// What is checked is what Detour 1.5.1 reads: `dtNavMesh::init` and
// `addTile` (which patches pointers into the tile by its counts, writes the
// last link and builds the internal links from the polygons' neighbours), and
// the queries the game makes (navigation_detour.cpp, web/nav_bridge.mjs):
// findNearestPoly (the tile grid, the tree, closestPointOnPoly), findPath,
// closestPointOnPoly, findStraightPath (closestPointOnPolyBoundary, portal
// points). The reasons, next to each check, name the Detour code that would
// go wrong.
#include "platform/navigation/navmesh_set.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/limits.h"

namespace dc {

namespace {

static_assert(kNavMeshSetParamsOffset + sizeof(dtNavMeshParams) == kNavMeshSetHeaderSize,
              "the set header is 40 bytes");
static_assert(sizeof(dtTileRef) == 4 && sizeof(dtPolyRef) == 4,
              "tile and polygon refs are 32-bit in the file");

using limits::kWorldExtent;

// The game bakes one tile of the whole level's ground, which is wider than
// this. Detour looks up every grid cell a query box spans, and the box of a
// point far off the mesh reaches back to it: from 1 km off that is four
// million cells of 1 m already.
constexpr float kMinTileSize = 1;
// Counts beyond this cannot fit a set within limits::kNavMeshSetBytes; the
// bound keeps indices into the arrays well inside an int.
constexpr int kMaxCount = 1 << 24;
// Detour's polygon refs hold salt, tile and polygon bits in 32; init refuses
// parameters that leave under 10 bits of salt.
constexpr unsigned kMaxTileAndPolyBits = 22;
// A detail triangle's flag byte: edge k is on the polygon's boundary.
constexpr unsigned char kAnyBoundaryEdge =
    DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 | DT_DETAIL_EDGE_BOUNDARY << 4;
// The tree's bounds are unsigned shorts: a query box is quantised by
// (unsigned short)(factor * (p - tile min) + 1), which must stay in range.
// Kept a little under 65535 for rounding.
constexpr float kMaxQuantised = 65000;

int64_t align4(int64_t x) {
  return (x + 3) & ~int64_t(3);
}

unsigned bitsFor(int count) {
  return dtIlog2(dtNextPow2(unsigned(count)));
}

std::string num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string str(int64_t v) {
  return std::to_string(v);
}

// Empty when `v` is a coordinate inside the world, else what is wrong with
// `what` (e.g. "vertex 3's x").
std::string coordProblem(const std::string& what, float v) {
  if (!std::isfinite(v)) return what + " is " + num(v);
  if (std::fabs(v) > kWorldExtent)
    return what + " " + num(v) + " is outside the world (±" + num(kWorldExtent) + " m)";
  return {};
}

std::string pointProblem(const std::string& what, const float* p) {
  static const char* const axes[] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k)
    if (auto why = coordProblem(what + " " + axes[k], p[k]); !why.empty()) return why;
  return {};
}

// Where each of a tile's arrays starts, in the order dtCreateNavMeshData
// writes them and addTile finds them: each padded to 4 bytes.
struct TileLayout {
  int64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshCons, end;
};

// In 64 bits: the counts are checked against the tile's size only after.
TileLayout layoutOf(const dtMeshHeader& h) {
  auto bytes = [](size_t item, int count) { return align4(int64_t(item) * count); };
  TileLayout l;
  l.verts = align4(sizeof(dtMeshHeader));
  l.polys = l.verts + bytes(3 * sizeof(float), h.vertCount);
  l.links = l.polys + bytes(sizeof(dtPoly), h.polyCount);
  l.detailMeshes = l.links + bytes(sizeof(dtLink), h.maxLinkCount);
  l.detailVerts = l.detailMeshes + bytes(sizeof(dtPolyDetail), h.detailMeshCount);
  l.detailTris = l.detailVerts + bytes(3 * sizeof(float), h.detailVertCount);
  l.bvTree = l.detailTris + bytes(4, h.detailTriCount);
  l.offMeshCons = l.bvTree + bytes(sizeof(dtBVNode), h.bvNodeCount);
  l.end = l.offMeshCons + bytes(sizeof(dtOffMeshConnection), h.offMeshConCount);
  return l;
}

template <class T>
T at(const uint8_t* data, int64_t offset, int index) {
  T v;
  std::memcpy(&v, data + offset + size_t(index) * sizeof(T), sizeof v);
  return v;
}

// The tile header's counts and numbers; empty when they check out.
std::string checkTileHeader(const dtMeshHeader& h, int size, const dtNavMeshParams& params) {
  if (h.magic != DT_NAVMESH_MAGIC) return "no Detour tile magic ('DNAV')";
  if (h.version != DT_NAVMESH_VERSION)
    return "Detour tile version " + str(h.version) + ", not " + str(DT_NAVMESH_VERSION);
  const struct {
    const char* name;
    int count;
  } counts[] = {{"vertex", h.vertCount},
                {"polygon", h.polyCount},
                {"link", h.maxLinkCount},
                {"detail mesh", h.detailMeshCount},
                {"detail vertex", h.detailVertCount},
                {"detail triangle", h.detailTriCount},
                {"tree node", h.bvNodeCount},
                {"off-mesh link", h.offMeshConCount}};
  for (const auto& c : counts)
    if (c.count < 0 || c.count > kMaxCount)
      return std::string(c.name) + " count " + str(c.count) + " is out of range";
  if (h.polyCount < 1) return "no polygons";
  // dtNavMesh::init sized the polygon bits of a ref for maxPolys.
  if (h.polyCount > params.maxPolys)
    return str(h.polyCount) + " polygons, over the set's maxPolys " + str(params.maxPolys);
  // addTile writes links[maxLinkCount - 1] before anything else.
  if (h.maxLinkCount < 1) return "no links";
  // Off-mesh links have no detail meshes and are linked by code the game
  // never runs (it bakes none): not vouched for.
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
    return "has off-mesh links (the game's navmeshes have none)";
  // Every polygon's closest point and height read its detail mesh.
  if (h.detailMeshCount != h.polyCount)
    return str(h.detailMeshCount) + " detail meshes for " + str(h.polyCount) + " polygons";
  const int64_t expected = layoutOf(h).end;
  if (expected != size) return str(size) + " bytes, where its counts take " + str(expected);

  const struct {
    const char* name;
    float v;
  } sizes[] = {{"agent height", h.walkableHeight},
               {"agent radius", h.walkableRadius},
               {"agent climb", h.walkableClimb}};
  for (const auto& s : sizes)
    if (!(s.v >= 0 && s.v <= kWorldExtent))
      return std::string(s.name) + " " + num(s.v) + " is not between 0 and " + num(kWorldExtent) +
             " m";
  if (auto why = pointProblem("bounds min", h.bmin); !why.empty()) return why;
  if (auto why = pointProblem("bounds max", h.bmax); !why.empty()) return why;
  static const char* const axes[] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k)
    if (h.bmin[k] > h.bmax[k])
      return std::string("bounds min ") + axes[k] + " " + num(h.bmin[k]) + " is above max " +
             num(h.bmax[k]);
  // The tile lies in its grid cell (a hundredth of a cell's slack for
  // rounding): a query box near the mesh spans few cells, and the cells
  // Detour looks at beside it (x ± 1, y ± 1, in ints) are in range.
  const struct {
    const char* axis;
    int k, cell;
    float size;
  } cells[] = {{"x", 0, h.x, params.tileWidth}, {"z", 2, h.y, params.tileHeight}};
  for (const auto& c : cells) {
    const double lo = double(params.orig[c.k]) + double(c.cell) * c.size;
    const double hi = lo + c.size, slack = c.size / 100.0;
    if (h.bmin[c.k] < lo - slack || h.bmax[c.k] > hi + slack)
      return std::string("bounds ") + c.axis + " " + num(h.bmin[c.k]) + " to " + num(h.bmax[c.k]) +
             " lie outside its grid cell, " + num(lo) + " to " + num(hi);
  }
  // findNearestPoly quantises its box into the tree's 16-bit bounds.
  if (h.bvNodeCount > 0) {
    if (!(h.bvQuantFactor > 0) || !std::isfinite(h.bvQuantFactor))
      return "tree quantisation factor " + num(h.bvQuantFactor) + " is not above 0";
    for (int k = 0; k < 3; ++k)
      if (!(h.bvQuantFactor * (h.bmax[k] - h.bmin[k]) + 1.0f <= kMaxQuantised))
        return "tree quantisation factor " + num(h.bvQuantFactor) +
               " overflows 16 bits across the bounds";
  }
  return {};
}

// Everything Detour reads through the counts and indices of one tile's data
// lies inside it, and every number it converts or squares is in range.
std::string checkTile(const uint8_t* data, int size, const dtNavMeshParams& params) {
  if (size < int(sizeof(dtMeshHeader))) return "shorter than its header";
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (auto why = checkTileHeader(h, size, params); !why.empty()) return why;
  const TileLayout l = layoutOf(h);

  for (int i = 0; i < h.vertCount; ++i) {
    const float v[3] = {at<float>(data, l.verts, 3 * i), at<float>(data, l.verts, 3 * i + 1),
                        at<float>(data, l.verts, 3 * i + 2)};
    if (auto why = pointProblem("vertex " + str(i) + "'s", v); !why.empty()) return why;
  }
  for (int i = 0; i < h.detailVertCount; ++i) {
    const float v[3] = {at<float>(data, l.detailVerts, 3 * i),
                        at<float>(data, l.detailVerts, 3 * i + 1),
                        at<float>(data, l.detailVerts, 3 * i + 2)};
    if (auto why = pointProblem("detail vertex " + str(i) + "'s", v); !why.empty()) return why;
  }

  for (int i = 0; i < h.polyCount; ++i) {
    const auto p = at<dtPoly>(data, l.polys, i);
    const std::string poly = "polygon " + str(i);
    if (p.getType() != DT_POLYTYPE_GROUND)
      return poly + " is not ground (type " + str(p.getType()) + ")";
    // A tree-less query reads corner 0 of every polygon, the closest point
    // on a boundary takes corners modulo their count.
    if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
      return poly + " has " + str(p.vertCount) + " corners";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount)
        return poly + "'s corner " + str(j) + " is vertex " + str(p.verts[j]) + " of " +
               str(h.vertCount);
      const unsigned short nei = p.neis[j];
      // In one tile an external edge links nowhere; refused as a set the
      // game never bakes.
      if (nei & DT_EXT_LINK) return poly + "'s edge " + str(j) + " links to another tile";
      if (nei != 0 && nei - 1 >= h.polyCount)
        return poly + "'s edge " + str(j) + " links to polygon " + str(nei - 1) + " of " +
               str(h.polyCount);
    }

    // closestPointOnPoly: the height over the polygon from its detail
    // triangles, else the nearest of their boundary edges, which Detour
    // takes without looking whether there was one.
    const auto d = at<dtPolyDetail>(data, l.detailMeshes, i);
    if (int64_t(d.vertBase) + d.vertCount > h.detailVertCount)
      return poly + "'s detail vertices " + str(d.vertBase) + " + " + str(d.vertCount) +
             " run past the " + str(h.detailVertCount) + " there are";
    if (int64_t(d.triBase) + d.triCount > h.detailTriCount)
      return poly + "'s detail triangles " + str(d.triBase) + " + " + str(d.triCount) +
             " run past the " + str(h.detailTriCount) + " there are";
    if (d.triCount == 0) return poly + "'s detail mesh has no triangles";
    bool boundary = false;
    for (int t = 0; t < d.triCount; ++t) {
      const int tri = int(d.triBase) + t;
      for (int k = 0; k < 3; ++k) {
        const unsigned char corner = at<unsigned char>(data, l.detailTris, 4 * tri + k);
        if (corner >= p.vertCount + d.vertCount)
          return poly + "'s detail triangle " + str(t) + " has corner " + str(corner) + " of " +
                 str(p.vertCount + d.vertCount);
      }
      boundary =
          boundary || (at<unsigned char>(data, l.detailTris, 4 * tri + 3) & kAnyBoundaryEdge);
    }
    if (!boundary) return poly + "'s detail mesh has no boundary edge";
  }

  // The tree is walked from its first node: a leaf names a polygon, any
  // other node skips ahead by its escape index, to its end at most.
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const auto n = at<dtBVNode>(data, l.bvTree, i);
    if (n.i >= 0 ? n.i >= h.polyCount : -int64_t(n.i) > h.bvNodeCount - i)
      return "tree node " + str(i) + " points to " + str(n.i) + ", out of range";
  }
  return {};
}

// The set header; empty when it checks out.
std::string checkHeader(const std::vector<uint8_t>& bytes, int& tiles, dtNavMeshParams& params) {
  if (bytes.size() < kNavMeshSetHeaderSize)
    return "shorter than its " + str(kNavMeshSetHeaderSize) + "-byte header";
  int32_t magic, version;
  std::memcpy(&magic, bytes.data(), 4);
  std::memcpy(&version, bytes.data() + 4, 4);
  std::memcpy(&tiles, bytes.data() + 8, 4);
  std::memcpy(&params, bytes.data() + kNavMeshSetParamsOffset, sizeof params);
  if (magic != kNavMeshSetMagic) return "no 'MSET' magic";
  if (version != kNavMeshSetVersion) return "version " + str(version) + ", not 1";
  if (tiles != 1) return str(tiles) + " tiles, where the game bakes one";
  if (params.maxTiles < 1 || params.maxTiles > (1 << 16))
    return "maxTiles " + str(params.maxTiles) + " is out of range";
  if (params.maxPolys < 1 || params.maxPolys > (1 << 20))
    return "maxPolys " + str(params.maxPolys) + " is out of range";
  if (bitsFor(params.maxTiles) + bitsFor(params.maxPolys) > kMaxTileAndPolyBits)
    return "maxTiles " + str(params.maxTiles) + " and maxPolys " + str(params.maxPolys) +
           " leave too few bits of a polygon ref";
  if (auto why = pointProblem("origin", params.orig); !why.empty()) return why;
  // A query's tile is floor((p - origin) / tile size), converted to an int.
  const struct {
    const char* name;
    float v;
  } sizes[] = {{"tile width", params.tileWidth}, {"tile height", params.tileHeight}};
  for (const auto& s : sizes)
    if (!(s.v >= kMinTileSize && s.v <= 2 * kWorldExtent))
      return std::string(s.name) + " " + num(s.v) + " is not between " + num(kMinTileSize) +
             " and " + num(2 * kWorldExtent) + " m";
  return {};
}

// The tile ref addTile restores: a slot the navmesh has, and a salt other
// than 0 (salt 0 and slot 0 would make polygon 0's ref the null ref).
std::string checkTileRef(dtTileRef ref, const dtNavMeshParams& params) {
  const unsigned tileBits = bitsFor(params.maxTiles), polyBits = bitsFor(params.maxPolys);
  const unsigned saltBits = std::min(31u, 32 - tileBits - polyBits);
  const unsigned slot = (ref >> polyBits) & ((1u << tileBits) - 1);
  const unsigned salt = (ref >> (polyBits + tileBits)) & ((1u << saltBits) - 1);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", ref);
  if (int64_t(slot) >= params.maxTiles)
    return std::string("ref ") + hex + " names slot " + str(slot) + " of " + str(params.maxTiles);
  if (salt == 0) return std::string("ref ") + hex + " has salt 0";
  return {};
}

}  // namespace

bool readNavMeshSet(const std::vector<uint8_t>& bytes, std::vector<NavMeshSetTile>& tiles,
                    std::string* error) {
  auto fail = [error, &tiles](std::string why) {
    tiles.clear();
    if (error) *error = "navmesh set: " + why;
    return false;
  };
  tiles.clear();
  int count = 0;
  dtNavMeshParams params;
  if (auto why = checkHeader(bytes, count, params); !why.empty()) return fail(why);
  size_t offset = kNavMeshSetHeaderSize;
  for (int i = 0; i < count; ++i) {
    const std::string tile = "tile " + str(i);
    dtTileRef ref;
    int size;
    if (bytes.size() - offset < sizeof ref + sizeof size)
      return fail(tile + ": cut short in its header");
    std::memcpy(&ref, bytes.data() + offset, sizeof ref);
    std::memcpy(&size, bytes.data() + offset + sizeof ref, sizeof size);
    offset += sizeof ref + sizeof size;
    if (auto why = checkTileRef(ref, params); !why.empty()) return fail(tile + ": " + why);
    if (size <= 0 || size_t(size) > bytes.size() - offset)
      return fail(tile + ": size " + str(size) + ", where " + str(bytes.size() - offset) +
                  " bytes follow");
    if (auto why = checkTile(bytes.data() + offset, size, params); !why.empty())
      return fail(tile + ": " + why);
    tiles.push_back({ref, offset, size_t(size)});
    offset += size_t(size);
  }
  if (offset != bytes.size())
    return fail("bytes left after the last tile (" + str(bytes.size() - offset) + ")");
  return true;
}

bool inNavWorld(const float p[3]) {
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(p[k]) <= kWorldExtent)) return false;
  return true;
}

}  // namespace dc
