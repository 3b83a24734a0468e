// The floor a level load is measured against: a program that does only what
// no load can skip. It reads each file a level start reads once (the build
// list, the scene, every template, animator and model the files name, and
// the sounds), parses each with a plain JSON DOM parse (a model's buffers
// are read as the bytes they are, or decoded when a model embeds them as
// base64, as models once did; sounds are walked to their samples), and bakes
// the level's navmesh with raw Recast/Detour at the game's settings.
//
//   dashcut_load_floor ASSETS BUILD_INDEX BAKE_INPUT [MSET_OUT]
//
// BAKE_INPUT is the level's walkable ground and carved outlines as the game
// gathers them from its colliders (`dashcut_bake_input` writes it): reading
// it stands in for placing the colliders. MSET_OUT, when given, receives the
// baked navmesh as a navmesh set, which matches the game's own bytes for the
// level (`dashcut navmesh`), so both bake the same mesh.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One read of the whole file.
std::string readAll(const fs::path& file) {
  std::string bytes;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return bytes;
  bytes.resize(size_t(in.tellg()));
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  return bytes;
}

// Every file is read and parsed once, whoever names it.
class Files {
 public:
  explicit Files(fs::path assets) : assets_(std::move(assets)) {}

  Json json(const std::string& relative) {
    if (!seen_.insert(relative).second) return nullptr;
    Json doc = Json::parse(readAll(assets_ / relative), nullptr, false);
    ++parsed_;
    follow(doc);
    return doc;
  }

  void sounds() {
    for (const auto& entry : fs::directory_iterator(assets_ / "sounds"))
      if (entry.path().extension() == ".wav") samples_ += soundSamples(readAll(entry.path()));
  }

  size_t parsed() const { return parsed_; }
  size_t bytes() const { return bytes_; }
  size_t samples() const { return samples_; }

 private:
  // Strings naming another asset file: templates, animators, models.
  void follow(const Json& value) {
    if (value.is_object() || value.is_array()) {
      for (const Json& v : value) follow(v);
      return;
    }
    if (!value.is_string()) return;
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0 &&
        fs::is_regular_file(assets_ / s))
      json(s);
    else if (s.size() > 5 && s.compare(s.size() - 5, 5, ".gltf") == 0)
      model(s);
  }

  void model(const std::string& relative) {
    if (!seen_.insert(relative).second) return;
    const Json doc = Json::parse(readAll(assets_ / relative), nullptr, false);
    ++parsed_;
    const fs::path folder = (assets_ / relative).parent_path();
    if (!doc.is_object() || !doc.contains("buffers")) return;
    for (const Json& b : doc["buffers"]) {
      const std::string uri = b.value("uri", "");
      const size_t comma = uri.find(',');
      bytes_ += uri.compare(0, 5, "data:") == 0 && comma != std::string::npos
                    ? decodeBase64(std::string_view(uri).substr(comma + 1)).size()
                    : readAll(folder / uri).size();
    }
  }

  // A buffer embedded in the file, as models were once written.
  static std::vector<uint8_t> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
      const int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+'             ? 62
                    : c == '/'             ? 63
                                           : -1;
      if (v < 0) break;
      bits = bits << 6 | uint32_t(v);
      held += 6;
      if (held >= 8) {
        held -= 8;
        out.push_back(uint8_t(bits >> held));
      }
    }
    return out;
  }

  // The 16-bit samples of a RIFF WAVE file.
  static size_t soundSamples(const std::string& wav) {
    std::vector<int16_t> samples;
    for (size_t at = 12; at + 8 <= wav.size();) {
      uint32_t size;
      std::memcpy(&size, wav.data() + at + 4, 4);
      if (wav.compare(at, 4, "data") == 0 && at + 8 + size <= wav.size()) {
        samples.resize(size / 2);
        std::memcpy(samples.data(), wav.data() + at + 8, samples.size() * 2);
      }
      at += 8 + size + (size & 1);
    }
    return samples.size();
  }

  fs::path assets_;
  std::set<std::string> seen_;
  size_t parsed_ = 0, bytes_ = 0, samples_ = 0;
};

struct Obstacle {
  std::vector<float> outline;  // x, y, z per corner, at minY
  float minY = 0, maxY = 0;
};

struct BakeInput {
  std::vector<float> verts;  // three per point, three points per triangle
  std::vector<Obstacle> obstacles;
};

bool readBakeInput(const fs::path& file, BakeInput& in) {
  const std::string bytes = readAll(file);
  size_t at = 0;
  auto take = [&](void* out, size_t n) {
    if (at + n > bytes.size()) return false;
    std::memcpy(out, bytes.data() + at, n);
    at += n;
    return true;
  };
  uint32_t points = 0, obstacles = 0;
  if (!take(&points, 4)) return false;
  in.verts.resize(size_t(points) * 3);
  if (!take(in.verts.data(), in.verts.size() * 4) || !take(&obstacles, 4)) return false;
  for (uint32_t i = 0; i < obstacles; ++i) {
    Obstacle o;
    uint32_t corners = 0;
    if (!take(&corners, 4) || !take(&o.minY, 4) || !take(&o.maxY, 4)) return false;
    for (uint32_t c = 0; c < corners; ++c) {
      float xz[2];
      if (!take(xz, 8)) return false;
      o.outline.insert(o.outline.end(), {xz[0], o.minY, xz[1]});
    }
    in.obstacles.push_back(std::move(o));
  }
  return at == bytes.size();
}

// The game's bake settings (NavBakeSettings) and its single-tile pipeline.
constexpr float kCellSize = 0.25f, kCellHeight = 0.1f, kAgentRadius = 0.4f, kAgentHeight = 2.0f,
                kAgentMaxClimb = 0.4f, kAgentMaxSlope = 45.0f;
constexpr unsigned short kWalkFlag = 1;

// Recast's and Detour's objects, freed by their own calls.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};
template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

// The navmesh set of the one tile baked, or nothing when a step fails.
std::vector<uint8_t> bake(const BakeInput& in) {
  rcContext ctx(false);
  const int nverts = int(in.verts.size() / 3), ntris = nverts / 3;
  std::vector<int> tris(size_t(ntris) * 3);
  for (size_t i = 0; i < tris.size(); ++i) tris[i] = int(i);
  rcConfig cfg{};
  cfg.cs = kCellSize;
  cfg.ch = kCellHeight;
  cfg.walkableSlopeAngle = kAgentMaxSlope;
  cfg.walkableHeight = int(std::ceil(kAgentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(kAgentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(kAgentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(in.verts.data(), nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += kAgentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  Owned<rcPolyMesh, rcFreePolyMesh> pm(rcAllocPolyMesh());
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dm(rcAllocPolyMeshDetail());
  std::vector<unsigned char> areas(size_t(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nverts, tris.data(), ntris,
                          areas.data());
  const bool baked =
      rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
      rcRasterizeTriangles(&ctx, in.verts.data(), nverts, tris.data(), areas.data(), ntris, *hf,
                           cfg.walkableClimb);
  if (!baked) return {};
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return {};
  for (const Obstacle& o : in.obstacles)
    if (o.outline.size() >= 9)
      rcMarkConvexPolyArea(&ctx, o.outline.data(), int(o.outline.size() / 3),
                           o.minY - kAgentMaxClimb, o.maxY, RC_NULL_AREA, *chf);
  const bool built =
      rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
      rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
      rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
      rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm) &&
      rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
  if (!built) return {};
  for (int i = 0; i < pm->npolys; ++i)
    if (pm->areas[i] == RC_WALKABLE_AREA) pm->flags[i] = kWalkFlag;

  dtNavMeshCreateParams p{};
  p.verts = pm->verts;
  p.vertCount = pm->nverts;
  p.polys = pm->polys;
  p.polyAreas = pm->areas;
  p.polyFlags = pm->flags;
  p.polyCount = pm->npolys;
  p.nvp = pm->nvp;
  p.detailMeshes = dm->meshes;
  p.detailVerts = dm->verts;
  p.detailVertsCount = dm->nverts;
  p.detailTris = dm->tris;
  p.detailTriCount = dm->ntris;
  p.walkableHeight = kAgentHeight;
  p.walkableRadius = kAgentRadius;
  p.walkableClimb = kAgentMaxClimb;
  rcVcopy(p.bmin, pm->bmin);
  rcVcopy(p.bmax, pm->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* raw = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &raw, &size)) return {};
  Owned<unsigned char, dtFree> data(raw);
  Owned<dtNavMesh, dtFreeNavMesh> mesh(dtAllocNavMesh());
  dtNavMeshParams np{};
  rcVcopy(np.orig, pm->bmin);
  np.tileWidth = pm->bmax[0] - pm->bmin[0];
  np.tileHeight = pm->bmax[2] - pm->bmin[2];
  np.maxTiles = 1;
  np.maxPolys = pm->npolys;
  dtTileRef ref = 0;
  if (dtStatusFailed(mesh->init(&np)) ||
      dtStatusFailed(mesh->addTile(data.get(), size, DT_TILE_FREE_DATA, 0, &ref)))
    return {};
  const unsigned char* tileData = data.release();  // the mesh frees it now

  // 'MSET', version 1, one tile, the mesh's parameters, then the tile.
  std::vector<uint8_t> set;
  auto put = [&set](const void* bytes, size_t n) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    set.insert(set.end(), b, b + n);
  };
  const int32_t header[3] = {'M' << 24 | 'S' << 16 | 'E' << 8 | 'T', 1, 1};
  const uint32_t tile[2] = {uint32_t(ref), uint32_t(size)};
  put(header, sizeof header);
  put(&np, sizeof np);
  put(tile, sizeof tile);
  put(tileData, size_t(size));
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s ASSETS BUILD_INDEX BAKE_INPUT [MSET_OUT]\n", argv[0]);
    return 2;
  }
  Files files{fs::path(argv[1])};
  const Json build = Json::parse(readAll(fs::path(argv[1]) / "build.json"), nullptr, false);
  const size_t index = size_t(std::stoul(argv[2]));
  if (!build.is_object() || !build.contains("scenes") || index >= build["scenes"].size()) {
    std::fprintf(stderr, "no scene %zu in the build list\n", index);
    return 1;
  }
  files.json(build["scenes"][index].get<std::string>());
  files.json("templates/registry.json");
  files.sounds();
  BakeInput input;
  if (!readBakeInput(argv[3], input)) {
    std::fprintf(stderr, "%s: not a bake input\n", argv[3]);
    return 1;
  }
  const std::vector<uint8_t> set = bake(input);
  if (set.empty()) {
    std::fprintf(stderr, "the navmesh does not bake\n");
    return 1;
  }
  if (argc == 5) {
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(set.data()), std::streamsize(set.size()));
  }
  std::printf("%zu files parsed, %zu buffer bytes, %zu samples, navmesh set of %zu bytes\n",
              files.parsed() + 1, files.bytes(), files.samples(), set.size());
  return 0;
}
