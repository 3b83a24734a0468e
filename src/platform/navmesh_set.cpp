// Only Detour's data layout is used here (structs and constants from its
// header), so the phone build, which cannot link Detour, checks with the
// same code.
#include "platform/navmesh_set.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>

namespace dc {

namespace {

// Walks a navmesh set front to back and gives back where each tile's data lies, or a reason for
// refusing the whole set. readNavMeshSet has checkHeader take the tile count and parameters, then
// reads each tile's ref and size and hands the data to checkTile with the header's polygon limit.
// Both checkers return an empty string for success. Tiles are reported as offsets, so they mean
// something only alongside the caller's unchanged bytes.
static_assert(kNavMeshSetParamsOffset + sizeof(dtNavMeshParams) == kNavMeshSetHeaderSize,
              "the set header is 40 bytes");
// Building Detour with DT_POLYREF64 makes refs 8 bytes, which would shift every read after the
// first ref.
static_assert(sizeof(dtTileRef) == 4, "tile refs are 32-bit in the file");

// Rounds up to a multiple of 4, as Detour pads each section of a tile: 13 gives 16, 12 stays 12.
int align4(int x) {
  return (x + 3) & ~3;
}

// Everything Detour reads through the counts and indices of one tile's data
// lies inside it. Detour trusts its tiles; a cut or corrupted file must not
// make it read out of bounds.
std::string checkTile(const uint8_t* data, int size, int maxPolys) {
  if (size < int(sizeof(dtMeshHeader))) return "tile shorter than its header";
  dtMeshHeader h;
  // Copied out rather than cast, so the bytes need no particular alignment; the structs below are
  // read the same way.
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a Detour tile";
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  // The cap also keeps the int products below from overflowing: 2^24 elements of 32 bytes is 2^29.
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return "tile counts out of range";
  if (h.polyCount > maxPolys || h.offMeshBase < 0 || h.offMeshBase > h.polyCount)
    return "tile polygon counts out of range";
  const int64_t expected =
      int64_t(align4(sizeof(dtMeshHeader))) + align4(int(sizeof(float)) * 3 * h.vertCount) +
      align4(int(sizeof(dtPoly)) * h.polyCount) + align4(int(sizeof(dtLink)) * h.maxLinkCount) +
      align4(int(sizeof(dtPolyDetail)) * h.detailMeshCount) +
      align4(int(sizeof(float)) * 3 * h.detailVertCount) + align4(4 * h.detailTriCount) +
      align4(int(sizeof(dtBVNode)) * h.bvNodeCount) +
      align4(int(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
  // An exact match puts every section inside the tile, so the loops below need to check only the
  // indices stored in them.
  if (expected != size) return "tile size does not match its counts";
  const uint8_t* at = data + align4(sizeof(dtMeshHeader)) + align4(12 * h.vertCount);
  for (int i = 0; i < h.polyCount; ++i) {
    dtPoly p;
    std::memcpy(&p, at + i * sizeof(dtPoly), sizeof p);
    // Must come before the corner loop, which indexes the fixed-size verts and neis arrays by this
    // count.
    if (p.vertCount > DT_VERTS_PER_POLYGON) return "polygon with too many corners";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return "polygon corner out of range";
      const unsigned short nei = p.neis[j];
      // Neighbours are stored plus one, with 0 for none: 5 means polygon 4 and needs at least 5
      // polygons. DT_EXT_LINK marks a tile-border edge, whose value is not a polygon index.
      if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount)
        return "polygon neighbour out of range";
    }
  }
  if (h.detailMeshCount != 0 && h.detailMeshCount < h.offMeshBase) return "detail meshes missing";
  at += align4(int(sizeof(dtPoly)) * h.polyCount) + align4(int(sizeof(dtLink)) * h.maxLinkCount);
  const uint8_t* tris =
      at + align4(int(sizeof(dtPolyDetail)) * h.detailMeshCount) + align4(12 * h.detailVertCount);
  for (int i = 0; i < h.detailMeshCount; ++i) {
    dtPolyDetail d;
    std::memcpy(&d, at + i * sizeof(dtPolyDetail), sizeof d);
    // Widened to 64 bits because the unsigned sum could wrap: base 4294967295 plus 2 would pass as
    // 1.
    if (int64_t(d.vertBase) + d.vertCount > h.detailVertCount ||
        int64_t(d.triBase) + d.triCount > h.detailTriCount)
      return "detail mesh out of range";
    dtPoly p;
    std::memcpy(&p,
                data + align4(sizeof(dtMeshHeader)) + align4(12 * h.vertCount) +
                    (i < h.polyCount ? i : 0) * sizeof(dtPoly),
                sizeof p);
    // Indices below the polygon's corner count name its corners, later ones its detail vertices: 4
    // corners and 2 detail vertices allow 0 to 5. The fourth byte of each triangle holds flags, so
    // it is not checked.
    for (unsigned t = 0; t < d.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (tris[(d.triBase + t) * 4 + k] >= p.vertCount + d.vertCount)
          return "detail triangle out of range";
  }
  const uint8_t* bv = tris + align4(4 * h.detailTriCount);
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode n;
    std::memcpy(&n, bv + i * sizeof(dtBVNode), sizeof n);
    // A leaf holds a polygon index; a negative value is how far to jump ahead when the subtree is
    // skipped. In a tree of 10, node 2 may hold -8, landing exactly on the end, but not -9.
    if (n.i >= 0 ? n.i >= h.polyCount : -n.i > h.bvNodeCount - i) return "tree node out of range";
  }
  const uint8_t* off = bv + align4(int(sizeof(dtBVNode)) * h.bvNodeCount);
  for (int i = 0; i < h.offMeshConCount; ++i) {
    dtOffMeshConnection c;
    std::memcpy(&c, off + i * sizeof(dtOffMeshConnection), sizeof c);
    if (c.poly >= h.polyCount) return "off-mesh link out of range";
  }
  return {};
}

// The set header; empty when it checks out.
std::string checkHeader(const std::vector<uint8_t>& bytes, int& tiles, dtNavMeshParams& params) {
  if (bytes.size() < kNavMeshSetHeaderSize) return "shorter than its header";
  int32_t magic, version;
  std::memcpy(&magic, bytes.data(), 4);
  std::memcpy(&version, bytes.data() + 4, 4);
  std::memcpy(&tiles, bytes.data() + 8, 4);
  std::memcpy(&params, bytes.data() + kNavMeshSetParamsOffset, sizeof params);
  if (magic != kNavMeshSetMagic) return "no 'MSET' magic";
  if (version != kNavMeshSetVersion) return "version " + std::to_string(version) + ", not 1";
  if (params.maxTiles < 1 || params.maxTiles > (1 << 16) || params.maxPolys < 1 ||
      params.maxPolys > (1 << 20) || tiles < 1 || tiles > params.maxTiles)
    return "tile or polygon counts out of range";
  for (float f :
       {params.orig[0], params.orig[1], params.orig[2], params.tileWidth, params.tileHeight})
    if (!std::isfinite(f)) return "parameters are not finite";
  // Detour divides positions by these to find a tile.
  if (!(params.tileWidth > 0) || !(params.tileHeight > 0)) return "empty tile size";
  return {};
}

}  // namespace

bool readNavMeshSet(const std::vector<uint8_t>& bytes, std::vector<NavMeshSetTile>& tiles,
                    std::string* error) {
  // Clears the tiles already accepted, so a failure partway never leaves a partial list.
  auto fail = [error, &tiles](std::string why) {
    tiles.clear();
    if (error) *error = "navmesh set: " + why;
    return false;
  };
  tiles.clear();
  int count = 0;
  dtNavMeshParams params;
  if (auto why = checkHeader(bytes, count, params); !why.empty()) return fail(why);
  size_t at = kNavMeshSetHeaderSize;
  for (int i = 0; i < count; ++i) {
    dtTileRef ref;
    int size;
    // Cannot wrap below zero: checkHeader guarantees 40 bytes, and each tile size is held to what
    // remains.
    if (bytes.size() - at < sizeof ref + sizeof size) return fail("cut short in a tile header");
    std::memcpy(&ref, bytes.data() + at, sizeof ref);
    std::memcpy(&size, bytes.data() + at + sizeof ref, sizeof size);
    at += sizeof ref + sizeof size;
    // Compared with the remainder, so no sum can overflow: in a 148-byte file the first tile's
    // data starts at 48, and a size of 101 is refused.
    if (size <= 0 || size_t(size) > bytes.size() - at) return fail("tile size out of range");
    if (auto why = checkTile(bytes.data() + at, size, params.maxPolys); !why.empty())
      return fail("tile " + std::to_string(i) + ": " + why);
    tiles.push_back({ref, at, size_t(size)});
    at += size_t(size);
  }
  if (at != bytes.size()) return fail("bytes left after the last tile");
  return true;
}

}  // namespace dc
