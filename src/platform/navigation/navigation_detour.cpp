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

constexpr unsigned short kWalkFlag = 1;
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
      if (!t || !t->header) continue;
      out->polys_ += t->header->polyCount;
      const Vec3 lo = toVec(t->header->bmin), hi = toVec(t->header->bmax);
      out->lo_ = any ? glm::min(out->lo_, lo) : lo;
      out->hi_ = any ? glm::max(out->hi_, hi) : hi;
      any = true;
    }
    return out;
  }

  bool findPath(Vec3 from, Vec3 to, NavPath& out) const override {
    out.corners.clear();
    out.complete = false;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!nearest(from, &startRef, start)) return false;
    const bool endNear = nearest(to, &endRef, end, true);
    if (!endNear && !nearest(to, &endRef, end)) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus status =
        query_->findPath(startRef, endRef, start, end, &filter_, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    bool reached = !(status & DT_PARTIAL_RESULT) && polys[count - 1] == endRef;
    if (polys[count - 1] != endRef) {
      // Out of reach: walk to the point of the last polygon nearest the target.
      float closest[3];
      if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], end, closest, nullptr)))
        std::memcpy(end, closest, sizeof end);
    }
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys, count, corners, flags, refs, &n,
                                                kMaxCorners)))
      return false;
    for (int i = 0; i < n; ++i) out.corners.push_back(toVec(corners + 3 * i));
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
    if (dtStatusSucceed(query_->findNearestPoly(pos, near, &filter_, ref, out)) && *ref)
      return true;
    if (closeOnly) return false;
    const Vec3 c = (lo_ + hi_) * 0.5f;
    const Vec3 e = glm::abs(p - c) + (hi_ - lo_) + Vec3(1);
    const float far[3] = {e.x, e.y, e.z};
    return dtStatusSucceed(query_->findNearestPoly(pos, far, &filter_, ref, out)) && *ref;
  }

  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  dtQueryFilter filter_;
  Vec3 lo_{0}, hi_{0};
  int polys_ = 0;
};

// [SECTION] Bytes

template <class T>
void put(std::vector<uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

std::vector<uint8_t> DetourNavMesh::toBytes() const {
  std::vector<uint8_t> out;
  const dtNavMesh& m = *mesh_;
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
    put(out, static_cast<dtTileRef>(m.getTileRef(t)));
    put(out, t->dataSize);
    out.insert(out.end(), t->data, t->data + t->dataSize);
  }
  return out;
}

// [SECTION] Bake

struct RecastParts {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastParts() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

std::unique_ptr<NavMesh> bakeNavMesh(const NavBakeInput& input, const NavBakeSettings& s,
                                     std::string* error) {
  auto fail = [error](const char* why) -> std::unique_ptr<NavMesh> {
    if (error) *error = why;
    return nullptr;
  };
  const int ntris = int(input.walkable.size() / 3);
  if (ntris == 0) return fail("no walkable ground");
  if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return fail("cell sizes must be above 0");

  std::vector<float> verts;
  verts.reserve(input.walkable.size() * 3);
  for (const Vec3& v : input.walkable) {
    if (!isFinite(v)) return fail("walkable ground has a point that is not finite");
    verts.insert(verts.end(), {v.x, v.y, v.z});
  }
  std::vector<int> tris(size_t(ntris) * 3);
  for (size_t i = 0; i < tris.size(); ++i) tris[i] = int(i);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), int(input.walkable.size()), cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the highest ground
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0 || int64_t(cfg.width) * cfg.height > (1 << 24))
    return fail("walkable ground too large for one navmesh tile at this cell size");

  rcContext ctx(false);
  RecastParts r;
  r.hf = rcAllocHeightfield();
  if (!r.hf ||
      !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield could not be made");
  std::vector<unsigned char> areas(size_t(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), int(input.walkable.size()),
                          tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), int(input.walkable.size()), tris.data(),
                            areas.data(), ntris, *r.hf, cfg.walkableClimb))
    return fail("ground could not be rasterised");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);

  r.chf = rcAllocCompactHeightfield();
  if (!r.chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf))
    return fail("compact heightfield could not be made");
  // Carve before eroding, so agents keep their radius from obstacles too.
  for (const NavObstacleShape& o : input.obstacles) {
    if (o.outline.size() < 3) continue;
    std::vector<float> poly;
    for (Vec2 p : o.outline) poly.insert(poly.end(), {p.x, o.minY, p.y});
    rcMarkConvexPolyArea(&ctx, poly.data(), int(o.outline.size()), o.minY - s.agentMaxClimb, o.maxY,
                         RC_NULL_AREA, *r.chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf))
    return fail("walkable area could not be eroded");
  if (!rcBuildDistanceField(&ctx, *r.chf) ||
      !rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("regions could not be built");
  r.cset = rcAllocContourSet();
  if (!r.cset ||
      !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
    return fail("contours could not be built");
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh))
    return fail("polygons could not be built");
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *r.dmesh))
    return fail("detail mesh could not be built");
  if (r.pmesh->npolys == 0) return fail("no walkable ground left after carving");
  // Polygons with flags 0 fail every query filter.
  for (int i = 0; i < r.pmesh->npolys; ++i)
    if (r.pmesh->areas[i] == RC_WALKABLE_AREA) r.pmesh->flags[i] = kWalkFlag;

  dtNavMeshCreateParams p{};
  p.verts = r.pmesh->verts;
  p.vertCount = r.pmesh->nverts;
  p.polys = r.pmesh->polys;
  p.polyAreas = r.pmesh->areas;
  p.polyFlags = r.pmesh->flags;
  p.polyCount = r.pmesh->npolys;
  p.nvp = r.pmesh->nvp;
  p.detailMeshes = r.dmesh->meshes;
  p.detailVerts = r.dmesh->verts;
  p.detailVertsCount = r.dmesh->nverts;
  p.detailTris = r.dmesh->tris;
  p.detailTriCount = r.dmesh->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, r.pmesh->bmin);
  rcVcopy(p.bmax, r.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail("navmesh data could not be made");

  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  dtNavMeshParams np{};
  rcVcopy(np.orig, r.pmesh->bmin);
  np.tileWidth = r.pmesh->bmax[0] - r.pmesh->bmin[0];
  np.tileHeight = r.pmesh->bmax[2] - r.pmesh->bmin[2];
  np.maxTiles = 1;
  np.maxPolys = p.polyCount;
  if (!mesh || dtStatusFailed(mesh->init(&np))) {
    dtFree(data);
    return fail("navmesh could not be made");
  }
  if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    return fail("navmesh tile was refused");
  }
  return DetourNavMesh::make(std::move(mesh), error);
}

std::unique_ptr<NavMesh> loadNavMesh(const std::vector<uint8_t>& bytes, std::string* error) {
  auto fail = [error](std::string why) -> std::unique_ptr<NavMesh> {
    if (error) *error = "navmesh set: " + why;
    return nullptr;
  };
  std::vector<NavMeshSetTile> tiles;
  if (!readNavMeshSet(bytes, tiles, error)) return nullptr;
  dtNavMeshParams params;
  std::memcpy(&params, bytes.data() + kNavMeshSetParamsOffset, sizeof params);
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) return fail("parameters refused");
  for (size_t i = 0; i < tiles.size(); ++i) {
    const NavMeshSetTile& tile = tiles[i];
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size, DT_ALLOC_PERM));
    if (!data) return fail("out of memory");
    std::memcpy(data, bytes.data() + tile.offset, tile.size);
    if (dtStatusFailed(mesh->addTile(data, int(tile.size), DT_TILE_FREE_DATA, tile.ref, nullptr))) {
      dtFree(data);
      return fail("tile " + std::to_string(i) + " refused");
    }
  }
  return DetourNavMesh::make(std::move(mesh), error);
}

}  // namespace dc
