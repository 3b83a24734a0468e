// The navmesh backend on Recast (bake) and Detour (queries, tile data).
//
// [SECTION] Mesh     — the Detour navmesh and its query object
// [SECTION] Bake     — Recast's single-tile pipeline
// [SECTION] Bytes    — the navmesh set written (navmesh_set.cpp checks what is read)
// The phone build replaces this file; nothing else includes Detour.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_set.h"

namespace dc {

namespace {

// flagWalkable puts this bit on polygons and the query filter asks for it. It is stored in the
// tile data, so a loaded set needs the same bit.
constexpr unsigned short kWalkFlag = 1;
// A polygon path cut off at this length ends short of the target's polygon, and findPath then
// handles it as out of reach.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

struct MeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

Vec3 toVec(const float* p) {
  return {p[0], p[1], p[2]};
}

// [SECTION] Mesh

class DetourNavMesh : public NavMesh {
 public:
  // Takes a navmesh that holds its tiles already.
  static std::unique_ptr<DetourNavMesh> make(std::unique_ptr<dtNavMesh, MeshDeleter> mesh,
                                             std::string* error) {
    auto out = std::unique_ptr<DetourNavMesh>(new DetourNavMesh());
    out->mesh_ = std::move(mesh);
    out->query_.reset(dtAllocNavMeshQuery());
    // 2048 caps the search nodes of one query; a search that runs out of them gives a partial
    // path.
    if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_.get(), 2048))) {
      if (error) *error = "navmesh query could not be made";
      return nullptr;
    }
    out->filter_.setIncludeFlags(kWalkFlag);
    out->filter_.setExcludeFlags(0);
    // The bounds of all tiles, for the nearest-point search of far points.
    bool any = false;
    const dtNavMesh& m = *out->mesh_;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
      const dtMeshTile* t = m.getTile(i);
      // Slots without a tile have no header.
      if (!t || !t->header) continue;
      out->polys_ += t->header->polyCount;
      const Vec3 lo = toVec(t->header->bmin), hi = toVec(t->header->bmax);
      // The first tile sets the bounds outright; merging it with the initial zeros would pull the
      // world origin into the box.
      out->lo_ = any ? glm::min(out->lo_, lo) : lo;
      out->hi_ = any ? glm::max(out->hi_, hi) : hi;
      any = true;
    }
    return out;
  }

  // Snaps both ends to the mesh, finds the chain of polygons between them, then pulls that chain
  // tight into corners. `out` is cleared first, so a failure leaves no corners of an earlier path.
  bool findPath(Vec3 from, Vec3 to, NavPath& out) const override {
    out.corners.clear();
    out.complete = false;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!nearest(from, &startRef, start)) return false;
    // The close search comes first to learn whether the target is near the mesh at all. The wide
    // one still gives an end to walk to, but endNear stays false and the path is not reported
    // complete.
    const bool endNear = nearest(to, &endRef, end, true);
    if (!endNear && !nearest(to, &endRef, end)) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus status =
        query_->findPath(startRef, endRef, start, end, &filter_, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // Detour reports success for a partial path as well, so both the status bit and the last
    // polygon are checked.
    bool reached = !(status & DT_PARTIAL_RESULT) && polys[count - 1] == endRef;
    if (polys[count - 1] != endRef) {
      // Out of reach: walk to the point of the last polygon nearest the target.
      float closest[3];
      if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], end, closest, nullptr)))
        std::memcpy(end, closest, sizeof end);
    }
    // Three floats per corner, so corner i starts at 3 * i.
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys, count, corners, flags, refs, &n,
                                                kMaxCorners)))
      return false;
    for (int i = 0; i < n; ++i) out.corners.push_back(toVec(corners + 3 * i));
    // Only x and z are compared, so a target above or below the ground can still be complete. A
    // target 0.3 beside the mesh edge is found by the close search but leaves a gap of 0.3, so its
    // path is not complete.
    const Vec2 gap{to.x - end[0], to.z - end[2]};
    out.complete = reached && endNear && glm::length(gap) < 0.05f;
    return true;
  }

  std::optional<Vec3> nearestPoint(Vec3 p) const override {
    dtPolyRef ref = 0;
    float pt[3];
    if (!nearest(p, &ref, pt)) return std::nullopt;
    return toVec(pt);
  }

  int polygonCount() const override { return polys_; }

  std::vector<uint8_t> toBytes() const override;

 private:
  DetourNavMesh() = default;

  // The polygon nearest `p`: first close by, then (unless `closeOnly`)
  // anywhere on the mesh, so a target far off the mesh still has a nearest point.
  bool nearest(Vec3 p, dtPolyRef* ref, float* out, bool closeOnly = false) const {
    const float pos[3] = {p.x, p.y, p.z};
    // Detour would turn a far point's box into tile indices unchecked.
    if (!inNavWorld(pos)) return false;
    const float near[3] = {2, 4, 2};
    // Detour also reports success when the box holds no polygon, leaving the reference 0, so both
    // are tested. The box sizes are half extents: 2 to each side, 4 up and down.
    if (dtStatusSucceed(query_->findNearestPoly(pos, near, &filter_, ref, out)) && *ref)
      return true;
    if (closeOnly) return false;
    const Vec3 c = (lo_ + hi_) * 0.5f;
    // Half extents around `p` that reach past the far side of the mesh. With the mesh from 0 to 10
    // in x and p at 50, the centre is 5 and the extent 45 + 10 + 1 = 56, so the box runs from -6
    // to 106.
    const Vec3 e = glm::abs(p - c) + (hi_ - lo_) + Vec3(1);
    const float far[3] = {e.x, e.y, e.z};
    return dtStatusSucceed(query_->findNearestPoly(pos, far, &filter_, ref, out)) && *ref;
  }

  // The query points into the mesh. Members are destroyed in reverse order, so query_ has to stay
  // declared after mesh_.
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  dtQueryFilter filter_;
  Vec3 lo_{0}, hi_{0};
  int polys_ = 0;
};

// [SECTION] Bytes

template <class T>
void put(std::vector<uint8_t>& out, const T& v) {
  // Copies the value's memory as it is, in the machine's byte order, so T must be a plain type
  // without pointers.
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

std::vector<uint8_t> DetourNavMesh::toBytes() const {
  std::vector<uint8_t> out;
  const dtNavMesh& m = *mesh_;
  // The count is written ahead of the tiles, so this loop must select by the same test as the
  // writing loop below.
  int tiles = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header && t->dataSize > 0) ++tiles;
  // The field order of Recast's own tools: magic, version, tile count, params.
  put(out, kNavMeshSetMagic);
  put(out, kNavMeshSetVersion);
  put(out, tiles);
  put(out, *m.getParams());
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* t = m.getTile(i);
    if (!t || !t->header || t->dataSize <= 0) continue;
    // The cast fixes the type, and so the number of bytes, that put writes for the reference.
    put(out, static_cast<dtTileRef>(m.getTileRef(t)));
    put(out, t->dataSize);
    out.insert(out.end(), t->data, t->data + t->dataSize);
  }
  return out;
}

// [SECTION] Bake

template <auto Free>
struct FreeWith {
  // Makes a deleter out of a library's free function. It has no state, and unique_ptr does not
  // call it for null.
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};

using TileData = std::unique_ptr<unsigned char, FreeWith<dtFree>>;

// One bake: what it reads, and what each step leaves for the next.
struct Bake {
  Bake(const NavBakeInput& input, const NavBakeSettings& settings)
      : input(input), settings(settings) {}

  // Held by reference: the input and settings must outlive the Bake.
  const NavBakeInput& input;
  const NavBakeSettings& settings;
  std::vector<float> verts;
  std::vector<int> tris;
  rcConfig cfg{};
  // False turns off Recast's logging and timers; the reason a bake stops travels in the steps'
  // return values.
  rcContext ctx{false};
  std::unique_ptr<rcHeightfield, FreeWith<rcFreeHeightField>> hf;
  std::unique_ptr<rcCompactHeightfield, FreeWith<rcFreeCompactHeightfield>> chf;
  std::unique_ptr<rcContourSet, FreeWith<rcFreeContourSet>> cset;
  std::unique_ptr<rcPolyMesh, FreeWith<rcFreePolyMesh>> pmesh;
  std::unique_ptr<rcPolyMeshDetail, FreeWith<rcFreePolyMeshDetail>> dmesh;

  int vertCount() const { return int(input.walkable.size()); }
  // Whole triangles only: 7 points count as 2 triangles, and the seventh is not indexed.
  int triCount() const { return int(input.walkable.size() / 3); }
};

// Each step returns nullptr when done, else why the bake stops.
using BakeStep = const char* (*)(Bake&);

const char* checkInput(Bake& b) {
  if (b.triCount() == 0) return "no walkable ground";
  // Written as !(x > 0) so that NaN is refused as well. configure and fitGrid divide by these
  // sizes.
  if (!(b.settings.cellSize > 0) || !(b.settings.cellHeight > 0))
    return "cell sizes must be above 0";
  return nullptr;
}

// Recast takes indexed triangles; the ground comes as a plain triangle list.
const char* copyGround(Bake& b) {
  b.verts.reserve(b.input.walkable.size() * 3);
  for (const Vec3& v : b.input.walkable) {
    if (!isFinite(v)) return "walkable ground has a point that is not finite";
    b.verts.insert(b.verts.end(), {v.x, v.y, v.z});
  }
  b.tris.resize(size_t(b.triCount()) * 3);
  // No vertices are shared, so the indices just count up: two triangles give 0 to 5.
  for (size_t i = 0; i < b.tris.size(); ++i) b.tris[i] = int(i);
  return nullptr;
}

// Turns world units into voxels, rounding to the cautious side: height and radius up, climb down.
// With the default settings, height 2.0 / 0.1 gives 20, climb 0.4 / 0.1 gives 4, and radius 0.4 /
// 0.25 = 1.6 becomes 2 cells, or 0.5 units.
const char* configure(Bake& b) {
  rcConfig& cfg = b.cfg;
  cfg.cs = b.settings.cellSize;
  cfg.ch = b.settings.cellHeight;
  cfg.walkableSlopeAngle = b.settings.agentMaxSlope;
  cfg.walkableHeight = int(std::ceil(b.settings.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(b.settings.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(b.settings.agentRadius / cfg.cs));
  // At most 12 world units per border edge: 48 cells of 0.25.
  cfg.maxEdgeLen = int(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells. With 0.25 cells, 64 of them cover 4 square units, and isolated
  // regions smaller than that are dropped; regions under 400 cells, 25 square units, are merged
  // into neighbours where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour refuses tile data whose polygons allow more vertices than this.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  return nullptr;
}

const char* fitGrid(Bake& b) {
  rcConfig& cfg = b.cfg;
  // Needs the vertices from copyGround and the cell size from configure, so both steps run
  // earlier.
  rcCalcBounds(b.verts.data(), b.vertCount(), cfg.bmin, cfg.bmax);
  cfg.bmax[1] += b.settings.agentHeight;  // room above the highest ground
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The limit is 16,777,216 cells, such as 4096 by 4096, which spans 1024 units a side at cell
  // size 0.25. The product is taken in 64 bits because two large ints could overflow.
  if (cfg.width <= 0 || cfg.height <= 0 || int64_t(cfg.width) * cfg.height > (1 << 24))
    return "walkable ground too large for one navmesh tile at this cell size";
  return nullptr;
}

const char* rasterize(Bake& b) {
  const rcConfig& cfg = b.cfg;
  b.hf.reset(rcAllocHeightfield());
  if (!b.hf || !rcCreateHeightfield(&b.ctx, *b.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                    cfg.cs, cfg.ch))
    return "heightfield could not be made";
  std::vector<unsigned char> areas(size_t(b.triCount()), 0);
  // Triangles within the slope limit get the walkable area; the others keep 0. Steep ones are
  // still rasterised, so they remain solid and can block the space above the ground.
  rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, b.verts.data(), b.vertCount(),
                          b.tris.data(), b.triCount(), areas.data());
  if (!rcRasterizeTriangles(&b.ctx, b.verts.data(), b.vertCount(), b.tris.data(), areas.data(),
                            b.triCount(), *b.hf, cfg.walkableClimb))
    return "ground could not be rasterised";
  return nullptr;
}

const char* filterSpans(Bake& b) {
  // This filter can make spans walkable again, so it runs before the ledge filter; the other way
  // round it could undo what that one removed.
  rcFilterLowHangingWalkableObstacles(&b.ctx, b.cfg.walkableClimb, *b.hf);
  rcFilterLedgeSpans(&b.ctx, b.cfg.walkableHeight, b.cfg.walkableClimb, *b.hf);
  rcFilterWalkableLowHeightSpans(&b.ctx, b.cfg.walkableHeight, *b.hf);
  return nullptr;
}

const char* compact(Bake& b) {
  // Turns the solid spans into the open space above them, with links between neighbours. The steps
  // from carving to contours work on this form.
  b.chf.reset(rcAllocCompactHeightfield());
  if (!b.chf ||
      !rcBuildCompactHeightfield(&b.ctx, b.cfg.walkableHeight, b.cfg.walkableClimb, *b.hf, *b.chf))
    return "compact heightfield could not be made";
  return nullptr;
}

// Before eroding, so agents keep their radius from obstacles too.
const char* carveObstacles(Bake& b) {
  for (const NavObstacleShape& o : b.input.obstacles) {
    // Fewer than three points enclose no area.
    if (o.outline.size() < 3) continue;
    std::vector<float> poly;
    for (Vec2 p : o.outline) poly.insert(poly.end(), {p.x, o.minY, p.y});
    // Recast tests the outline in x and z and takes the height range separately. The range starts
    // one climb below the shape, so ground slightly under its bottom is carved too: minY 0 with
    // climb 0.4 starts at -0.4.
    rcMarkConvexPolyArea(&b.ctx, poly.data(), int(o.outline.size()),
                         o.minY - b.settings.agentMaxClimb, o.maxY, RC_NULL_AREA, *b.chf);
  }
  return nullptr;
}

const char* erode(Bake& b) {
  // Takes the radius off the walkable area along its borders, so that a path, followed by the
  // agent's centre, leaves room for its body. Regions must be built from the area that is left.
  if (!rcErodeWalkableArea(&b.ctx, b.cfg.walkableRadius, *b.chf))
    return "walkable area could not be eroded";
  return nullptr;
}

const char* buildRegions(Bake& b) {
  // The regions grow along the distance field, so it has to be built first. The border size is 0
  // because a single tile has no neighbours to overlap.
  if (!rcBuildDistanceField(&b.ctx, *b.chf) ||
      !rcBuildRegions(&b.ctx, *b.chf, 0, b.cfg.minRegionArea, b.cfg.mergeRegionArea))
    return "regions could not be built";
  return nullptr;
}

const char* buildContours(Bake& b) {
  b.cset.reset(rcAllocContourSet());
  // Traces the outline of each region; the simplification error is in cells, so the outline may
  // stray 1.3 cells from the voxel edge.
  if (!b.cset ||
      !rcBuildContours(&b.ctx, *b.chf, b.cfg.maxSimplificationError, b.cfg.maxEdgeLen, *b.cset))
    return "contours could not be built";
  return nullptr;
}

const char* buildPolygons(Bake& b) {
  b.pmesh.reset(rcAllocPolyMesh());
  // Splits the contours into convex polygons, the units that Detour searches over.
  if (!b.pmesh || !rcBuildPolyMesh(&b.ctx, *b.cset, b.cfg.maxVertsPerPoly, *b.pmesh))
    return "polygons could not be built";
  return nullptr;
}

const char* buildDetail(Bake& b) {
  b.dmesh.reset(rcAllocPolyMeshDetail());
  // Adds height detail to the flat polygons by sampling the compact heightfield, so chf is still
  // needed here.
  if (!b.dmesh || !rcBuildPolyMeshDetail(&b.ctx, *b.pmesh, *b.chf, b.cfg.detailSampleDist,
                                         b.cfg.detailSampleMaxError, *b.dmesh))
    return "detail mesh could not be built";
  return nullptr;
}

// Polygons with flags 0 fail every query filter.
const char* flagWalkable(Bake& b) {
  rcPolyMesh& pm = *b.pmesh;
  // Carving and eroding can use up ground that checkInput accepted.
  if (pm.npolys == 0) return "no walkable ground left after carving";
  for (int i = 0; i < pm.npolys; ++i)
    if (pm.areas[i] == RC_WALKABLE_AREA) pm.flags[i] = kWalkFlag;
  return nullptr;
}

// Recast's single-tile pipeline, in order.
constexpr BakeStep kBakeSteps[] = {checkInput,  copyGround,   configure,     fitGrid,
                                   rasterize,   filterSpans,  compact,       carveObstacles,
                                   erode,       buildRegions, buildContours, buildPolygons,
                                   buildDetail, flagWalkable};

// The tile as Detour stores it, from the polygons and their detail.
const char* makeTileData(const Bake& b, TileData& data, int& size) {
  // The parameters borrow the arrays of pmesh and dmesh. Detour packs them into one new block, so
  // those meshes are not needed once this returns.
  const rcPolyMesh& pm = *b.pmesh;
  const rcPolyMeshDetail& dm = *b.dmesh;
  dtNavMeshCreateParams p{};
  p.verts = pm.verts;
  p.vertCount = pm.nverts;
  p.polys = pm.polys;
  p.polyAreas = pm.areas;
  p.polyFlags = pm.flags;
  p.polyCount = pm.npolys;
  p.nvp = pm.nvp;
  p.detailMeshes = dm.meshes;
  p.detailVerts = dm.verts;
  p.detailVertsCount = dm.nverts;
  p.detailTris = dm.tris;
  p.detailTriCount = dm.ntris;
  // Detour takes these in world units, hence the settings and not the voxel counts in cfg.
  p.walkableHeight = b.settings.agentHeight;
  p.walkableRadius = b.settings.agentRadius;
  p.walkableClimb = b.settings.agentMaxClimb;
  rcVcopy(p.bmin, pm.bmin);
  rcVcopy(p.bmax, pm.bmax);
  p.cs = b.cfg.cs;
  p.ch = b.cfg.ch;
  p.buildBvTree = true;
  unsigned char* raw = nullptr;
  // Detour allocates the block with its own allocator, which is why TileData releases it through
  // dtFree.
  if (!dtCreateNavMeshData(&p, &raw, &size)) return "navmesh data could not be made";
  data.reset(raw);
  return nullptr;
}

// A navmesh of the one tile, which then owns the tile's data.
const char* makeMesh(const Bake& b, TileData data, int size,
                     std::unique_ptr<dtNavMesh, MeshDeleter>& mesh) {
  const rcPolyMesh& pm = *b.pmesh;
  mesh.reset(dtAllocNavMesh());
  dtNavMeshParams np{};
  // Origin and tile size come from the mesh bounds, so the one tile at grid position 0, 0 covers
  // the whole bake.
  rcVcopy(np.orig, pm.bmin);
  np.tileWidth = pm.bmax[0] - pm.bmin[0];
  np.tileHeight = pm.bmax[2] - pm.bmin[2];
  np.maxTiles = 1;
  np.maxPolys = pm.npolys;
  if (!mesh || dtStatusFailed(mesh->init(&np))) return "navmesh could not be made";
  // Ownership passes to the mesh only if the tile is accepted; until then `data` still frees it on
  // return.
  if (dtStatusFailed(mesh->addTile(data.get(), size, DT_TILE_FREE_DATA, 0, nullptr)))
    return "navmesh tile was refused";
  static_cast<void>(data.release());  // DT_TILE_FREE_DATA: the mesh frees it now
  return nullptr;
}

}  // namespace

std::unique_ptr<NavMesh> bakeNavMesh(const NavBakeInput& input, const NavBakeSettings& s,
                                     std::string* error) {
  auto fail = [error](const char* why) -> std::unique_ptr<NavMesh> {
    if (error) *error = why;
    return nullptr;
  };
  Bake b(input, s);
  // Steps read what earlier ones left in `b`, so the first failure ends the bake and its reason
  // goes to the caller.
  for (BakeStep step : kBakeSteps)
    if (const char* why = step(b)) return fail(why);
  TileData data;
  int size = 0;
  if (const char* why = makeTileData(b, data, size)) return fail(why);
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
  if (const char* why = makeMesh(b, std::move(data), size, mesh)) return fail(why);
  return DetourNavMesh::make(std::move(mesh), error);
}

std::unique_ptr<NavMesh> loadNavMesh(const std::vector<uint8_t>& bytes, std::string* error) {
  auto fail = [error](std::string why) -> std::unique_ptr<NavMesh> {
    if (error) *error = "navmesh set: " + why;
    return nullptr;
  };
  std::vector<NavMeshSetTile> tiles;
  // Passes `error` straight on, so the prefix added by `fail` is not put on these reasons. The
  // tile sizes and offsets used below come from this call.
  if (!readNavMeshSet(bytes, tiles, error)) return nullptr;
  dtNavMeshParams params;
  // Copied out, since a place inside a byte buffer need not be aligned for the struct.
  std::memcpy(&params, bytes.data() + kNavMeshSetParamsOffset, sizeof params);
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) return fail("parameters refused");
  for (size_t i = 0; i < tiles.size(); ++i) {
    const NavMeshSetTile& tile = tiles[i];
    // Each tile needs a block of its own from Detour's allocator: the mesh will free it, and it
    // writes links into it, while `bytes` belongs to the caller.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size, DT_ALLOC_PERM));
    if (!data) return fail("out of memory");
    std::memcpy(data, bytes.data() + tile.offset, tile.size);
    // Passing the saved reference puts the tile back under the one it had when written.
    if (dtStatusFailed(mesh->addTile(data, int(tile.size), DT_TILE_FREE_DATA, tile.ref, nullptr))) {
      // A refused tile still belongs to this function. Tiles added before it are freed along with
      // `mesh`.
      dtFree(data);
      return fail("tile " + std::to_string(i) + " refused");
    }
  }
  return DetourNavMesh::make(std::move(mesh), error);
}

}  // namespace dc
