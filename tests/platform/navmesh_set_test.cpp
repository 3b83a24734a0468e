// The navmesh-set check (navmesh_set.h): level 1's set as its level start
// bakes it, spoiled one field at a time. Each spoiled set is refused with its
// one line before Detour sees it; every set the check takes loads and answers
// the game's queries (this suite runs under ASan and UBSan too). And the
// level start that reads the shipped file (the phone build's) refuses a file
// over the size limit before reading it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/limits.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_set.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Where things lie in a one-tile set, as Detour 1.5.1 lays out a tile
// (dtCreateNavMeshData; every array padded to 4 bytes, and each of these
// sizes is a multiple of 4). The tests keep their own copy of the layout, so
// a mistake in the checker's is not repeated here.
constexpr size_t kTile = 48;  // the 40-byte set header, then the tile's ref and size
constexpr size_t kTileRef = 40, kTileSize = 44;
constexpr size_t kOrig = 12, kTileWidth = 24, kTileHeight = 28, kMaxTiles = 32, kMaxPolys = 36;
// dtMeshHeader (100 bytes): ints, then floats.
constexpr size_t kVersion = 4, kGridX = 8, kPolyCount = 24, kVertCount = 28, kMaxLinkCount = 32,
                 kDetailTriCount = 44, kBvNodeCount = 48, kOffMeshBase = 56, kClimb = 68,
                 kBmin = 72, kBmax = 84, kQuant = 96, kHeaderSize = 100;
// Array items: a vertex, dtPoly, dtLink, dtPolyDetail, a detail triangle, dtBVNode.
constexpr size_t kVertBytes = 12, kPolyBytes = 32, kLinkBytes = 12, kDetailBytes = 12,
                 kTriBytes = 4, kNodeBytes = 16;
// dtPoly: firstLink, verts[6], neis[6], flags, vertCount, areaAndtype.
constexpr size_t kPolyVerts = 4, kPolyNeis = 16, kPolyFlags = 28, kPolyCorners = 30,
                 kPolyAreaType = 31;
// dtPolyDetail: vertBase, triBase, vertCount, triCount.
constexpr size_t kDetailVertBase = 0, kDetailTriBase = 4, kDetailVertCount = 8,
                 kDetailTriCountAt = 9;

template <class T>
T get(const Bytes& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
template <class T>
void set(Bytes& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// The arrays of the set's one tile.
struct Layout {
  int polys, verts, links, detailVerts, detailTris, nodes;
  size_t vertsAt, polysAt, linksAt, detailsAt, detailVertsAt, trisAt, nodesAt;
  explicit Layout(const Bytes& b) {
    verts = get<int>(b, kTile + kVertCount);
    polys = get<int>(b, kTile + kPolyCount);
    links = get<int>(b, kTile + kMaxLinkCount);
    detailVerts = get<int>(b, kTile + 40);
    detailTris = get<int>(b, kTile + kDetailTriCount);
    nodes = get<int>(b, kTile + kBvNodeCount);
    vertsAt = kTile + kHeaderSize;
    polysAt = vertsAt + kVertBytes * verts;
    linksAt = polysAt + kPolyBytes * polys;
    detailsAt = linksAt + kLinkBytes * links;
    detailVertsAt = detailsAt + kDetailBytes * polys;
    trisAt = detailVertsAt + kVertBytes * detailVerts;
    nodesAt = trisAt + kTriBytes * detailTris;
  }
  size_t poly(int i) const { return polysAt + kPolyBytes * i; }
  size_t detail(int i) const { return detailsAt + kDetailBytes * i; }
  size_t tri(int i) const { return trisAt + kTriBytes * i; }
  size_t node(int i) const { return nodesAt + kNodeBytes * i; }
};

// Level 1's navmesh set, baked by its level start as the game's.
const Bytes& levelOneSet() {
  static const Bytes bytes = [] {
    test::TempDir data;
    Engine engine(test::testConfig(data.path()));
    setUpGame(engine);
    std::string error;
    EXPECT_TRUE(engine.readBuildList(&error)) << error;
    EXPECT_TRUE(engine.loadSceneNow("scenes/level1.json", 1, &error)) << error;
    engine.runFrame(1.0 / 60);
    const Navigation* nav = Navigation::of(*engine.scene());
    return nav && nav->navMesh() ? nav->navMesh()->toBytes() : Bytes{};
  }();
  return bytes;
}

// Level 1: the hero starts at (0, 2.78, -4) on the ground's top, the door is
// at the far end (z 15.5).
constexpr Vec3 kHeroStart{0, 2.78f, -4}, kBeforeDoor{0, 2.78f, 14};

// The game's queries, at points on, off, far off and outside the world.
void askEverything(const NavMesh& mesh) {
  const Vec3 points[] = {kHeroStart,     kBeforeDoor,    {-5, 2.78f, 0},
                         {5, 3.78f, 12}, {0, 5.78f, 30}, {1000, 2.78f, -1000}};
  NavPath path;
  for (Vec3 a : points) {
    mesh.nearestPoint(a);
    for (Vec3 b : points) mesh.findPath(a, b, path);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Vec3 off : {Vec3(2e4f, 0, 0), Vec3(0, -1e30f, 0), Vec3(nan, 0, 0),
                   Vec3(0, 0, std::numeric_limits<float>::infinity())}) {
    EXPECT_FALSE(mesh.nearestPoint(off));
    EXPECT_FALSE(mesh.findPath(off, kHeroStart, path));
    EXPECT_FALSE(mesh.findPath(kHeroStart, off, path));
  }
}

TEST(NavMeshSet, LevelOnesSetLoadsAndAnswersAPath) {
  const Bytes& good = levelOneSet();
  ASSERT_FALSE(good.empty());
  std::vector<NavMeshSetTile> tiles;
  std::string error;
  ASSERT_TRUE(readNavMeshSet(good, tiles, &error)) << error;
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].offset, kTile);
  EXPECT_EQ(tiles[0].size, good.size() - kTile);
  // The layout the cases below spoil: the end of its last array is the end.
  const Layout l(good);
  EXPECT_EQ(l.nodesAt + kNodeBytes * l.nodes, good.size());

  const auto mesh = loadNavMesh(good, &error);
  ASSERT_TRUE(mesh) << error;
  NavPath path;
  ASSERT_TRUE(mesh->findPath(kHeroStart, kBeforeDoor, path));
  EXPECT_TRUE(path.complete);
  ASSERT_GE(path.corners.size(), 2u);
  const Vec3 end = path.corners.back();
  EXPECT_LT(glm::length(Vec2(end.x - kBeforeDoor.x, end.z - kBeforeDoor.z)), 0.05f);
  askEverything(*mesh);
  // The far corner of the world still has a nearest point.
  EXPECT_TRUE(mesh->nearestPoint({9999, -9999, 9999}));
}

// One field spoiled, and the line that refuses it.
struct Spoiled {
  std::string name;
  std::function<void(Bytes&, const Layout&)> spoil;
  std::string line;
};

std::vector<Spoiled> spoiledSets(const Bytes& good) {
  const Layout l(good);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::string tile = "navmesh set: tile 0: ";
  const int p3 = good[l.poly(3) + kPolyCorners];
  const unsigned p3Tris = good[l.detail(3) + kDetailTriCountAt];
  const unsigned p3TriBase = get<unsigned>(good, l.detail(3) + kDetailTriBase);
  const unsigned p3VertBase = get<unsigned>(good, l.detail(3) + kDetailVertBase);
  const std::string polys = std::to_string(l.polys), verts = std::to_string(l.verts);
  const size_t tileBytes = good.size() - kTile;
  return {
      // The bytes of issue 14: each crashed Detour at the first query.
      {"a polygon whose detail mesh has no triangles",
       [](Bytes& b, const Layout& l) { b[l.detail(3) + kDetailTriCountAt] = 0; },
       tile + "polygon 3's detail mesh has no triangles"},
      {"a detail mesh with no boundary edge",
       [p3Tris, p3TriBase](Bytes& b, const Layout& l) {
         for (unsigned t = 0; t < p3Tris; ++t) b[l.tri(int(p3TriBase + t)) + 3] = 0;
       },
       tile + "polygon 3's detail mesh has no boundary edge"},
      {"a vertex near the float range's end",
       [](Bytes& b, const Layout& l) { set(b, l.vertsAt + kVertBytes * 2, 3e38f); },
       tile + "vertex 2's x 3e+38 is outside the world (±10000 m)"},
      {"a vertex that is not a number",
       [nan](Bytes& b, const Layout& l) { set(b, l.vertsAt + kVertBytes * 5 + 8, nan); },
       tile + "vertex 5's z is nan"},
      {"tile bounds that are not a number",
       [nan](Bytes& b, const Layout&) { set(b, kTile + kBmin, nan); },
       tile + "bounds min x is nan"},
      {"huge tile bounds", [](Bytes& b, const Layout&) { set(b, kTile + kBmax + 8, 1e30f); },
       tile + "bounds max z 1e+30 is outside the world (±10000 m)"},
      {"an origin that is not a number", [nan](Bytes& b, const Layout&) { set(b, kOrig + 4, nan); },
       "navmesh set: origin y is nan"},
      {"a tile width that is not a number",
       [nan](Bytes& b, const Layout&) { set(b, kTileWidth, nan); },
       "navmesh set: tile width nan is not between 1 and 20000 m"},
      {"a huge tile height", [](Bytes& b, const Layout&) { set(b, kTileHeight, 1e30f); },
       "navmesh set: tile height 1e+30 is not between 1 and 20000 m"},
      {"a tile of no width", [](Bytes& b, const Layout&) { set(b, kTileWidth, 0.0f); },
       "navmesh set: tile width 0 is not between 1 and 20000 m"},
      {"a vertex index out of range",
       [](Bytes& b, const Layout& l) {
         set(b, l.poly(0) + kPolyVerts + 2, static_cast<unsigned short>(l.verts));
       },
       tile + "polygon 0's corner 1 is vertex " + verts + " of " + verts},
      {"a neighbour out of range",
       [](Bytes& b, const Layout& l) {
         set(b, l.poly(0) + kPolyNeis, static_cast<unsigned short>(l.polys + 1));
       },
       tile + "polygon 0's edge 0 links to polygon " + polys + " of " + polys},
      {"an edge linked to another tile",
       [](Bytes& b, const Layout& l) {
         set(b, l.poly(0) + kPolyNeis, static_cast<unsigned short>(0x8000));
       },
       tile + "polygon 0's edge 0 links to another tile"},
      {"no links (addTile writes the last)",
       [](Bytes& b, const Layout& l) {
         b.erase(b.begin() + long(l.linksAt), b.begin() + long(l.linksAt + kLinkBytes * l.links));
         set(b, kTile + kMaxLinkCount, 0);
         set(b, kTileSize, int(b.size() - kTile));
       },
       tile + "no links"},
      {"a polygon of two corners",
       [](Bytes& b, const Layout& l) { b[l.poly(4) + kPolyCorners] = 2; },
       tile + "polygon 4 has 2 corners"},
      {"a polygon of seven corners",
       [](Bytes& b, const Layout& l) { b[l.poly(4) + kPolyCorners] = 7; },
       tile + "polygon 4 has 7 corners"},
      {"an off-mesh polygon",
       [](Bytes& b, const Layout& l) { b[l.poly(1) + kPolyAreaType] |= 0x40; },
       tile + "polygon 1 is not ground (type 1)"},
      {"off-mesh links",
       [](Bytes& b, const Layout& l) { set(b, kTile + kOffMeshBase, l.polys - 1); },
       tile + "has off-mesh links (the game's navmeshes have none)"},
      {"a detail triangle corner out of range",
       [p3TriBase](Bytes& b, const Layout& l) { b[l.tri(int(p3TriBase)) + 1] = 200; },
       tile + "polygon 3's detail triangle 0 has corner 200 of " + std::to_string(p3)},
      {"detail triangles past the end",
       [](Bytes& b, const Layout& l) {
         set(b, l.detail(3) + kDetailTriBase, unsigned(l.detailTris));
       },
       tile + "polygon 3's detail triangles " + std::to_string(l.detailTris) + " + " +
           std::to_string(p3Tris) + " run past the " + std::to_string(l.detailTris) + " there are"},
      {"detail vertices past the end",
       [](Bytes& b, const Layout& l) { b[l.detail(3) + kDetailVertCount] = 1; },
       tile + "polygon 3's detail vertices " + std::to_string(p3VertBase) + " + 1 run past the " +
           std::to_string(l.detailVerts) + " there are"},
      {"a tree leaf out of range",
       [](Bytes& b, const Layout& l) { set(b, l.node(0) + 12, l.polys); },
       tile + "tree node 0 points to " + polys + ", out of range"},
      {"a tree escape past the end",
       [](Bytes& b, const Layout& l) { set(b, l.node(1) + 12, -l.nodes); },
       tile + "tree node 1 points to -" + std::to_string(l.nodes) + ", out of range"},
      {"a tree escape of INT_MIN",
       [](Bytes& b, const Layout& l) { set(b, l.node(1) + 12, std::numeric_limits<int>::min()); },
       tile + "tree node 1 points to -2147483648, out of range"},
      {"a huge tree quantisation factor",
       [](Bytes& b, const Layout&) { set(b, kTile + kQuant, 1e30f); },
       tile + "tree quantisation factor 1e+30 overflows 16 bits across the bounds"},
      {"a tree quantisation factor that is not a number",
       [nan](Bytes& b, const Layout&) { set(b, kTile + kQuant, nan); },
       tile + "tree quantisation factor nan is not above 0"},
      {"an agent climb that is not a number",
       [nan](Bytes& b, const Layout&) { set(b, kTile + kClimb, nan); },
       tile + "agent climb nan is not between 0 and 10000 m"},
      {"bounds upside down", [](Bytes& b, const Layout&) { set(b, kTile + kBmin + 4, 9.0f); },
       tile + "bounds min y 9 is above max 6.78"},
      {"a tile outside its grid cell", [](Bytes& b, const Layout&) { set(b, kTile + kGridX, 1); },
       tile + "bounds x -6 to 6 lie outside its grid cell, 6 to 18"},
      {"more polygons than the parameters allow",
       [](Bytes& b, const Layout&) { set(b, kMaxPolys, 5); },
       tile + polys + " polygons, over the set's maxPolys 5"},
      {"parameters that leave no salt",
       [](Bytes& b, const Layout&) {
         set(b, kMaxTiles, 1 << 16);
         set(b, kMaxPolys, 1 << 20);
       },
       "navmesh set: maxTiles 65536 and maxPolys 1048576 leave too few bits of a polygon ref"},
      {"a tile ref of salt 0", [](Bytes& b, const Layout&) { set(b, kTileRef, 0u); },
       tile + "ref 0x0 has salt 0"},
      // maxTiles 3 takes two bits of a ref for the slot, above level 1's 4
      // polygon bits: slot 3 with salt 1 is 0x70.
      {"a tile ref past the slots",
       [](Bytes& b, const Layout&) {
         set(b, kMaxTiles, 3);
         set(b, kTileRef, 0x70u);
       },
       tile + "ref 0x70 names slot 3 of 3"},
      {"two tiles", [](Bytes& b, const Layout&) { set(b, 8, 2); },
       "navmesh set: 2 tiles, where the game bakes one"},
      {"a Detour tile of another version",
       [](Bytes& b, const Layout&) { set(b, kTile + kVersion, 8); },
       tile + "Detour tile version 8, not 7"},
      {"a truncated tile", [](Bytes& b, const Layout&) { b.resize(b.size() - 10); },
       tile + "size " + std::to_string(tileBytes) + ", where " + std::to_string(tileBytes - 10) +
           " bytes follow"},
      {"a tile shorter than its counts",
       [](Bytes& b, const Layout&) {
         b.resize(b.size() - 4);
         set(b, kTileSize, int(b.size() - kTile));
       },
       tile + std::to_string(tileBytes - 4) + " bytes, where its counts take " +
           std::to_string(tileBytes)},
      {"a set cut in its tile's header", [](Bytes& b, const Layout&) { b.resize(kTile - 2); },
       "navmesh set: tile 0: cut short in its header"},
      {"a set cut in its header", [](Bytes& b, const Layout&) { b.resize(30); },
       "navmesh set: shorter than its 40-byte header"},
      {"a byte after the tile", [](Bytes& b, const Layout&) { b.push_back(0); },
       "navmesh set: bytes left after the last tile (1)"},
  };
}

TEST(NavMeshSet, EachSpoiledFieldIsRefusedWithItsLine) {
  const Bytes& good = levelOneSet();
  ASSERT_FALSE(good.empty());
  const Layout l(good);
  ASSERT_GE(l.polys, 5);
  ASSERT_GE(good[l.detail(3) + kDetailTriCountAt], 1);
  for (const Spoiled& c : spoiledSets(good)) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.spoil(bytes, l);
    std::vector<NavMeshSetTile> tiles;
    std::string error;
    EXPECT_FALSE(readNavMeshSet(bytes, tiles, &error));
    EXPECT_EQ(error, c.line);
    EXPECT_TRUE(tiles.empty());
    error.clear();
    EXPECT_EQ(loadNavMesh(bytes, &error), nullptr);
    EXPECT_EQ(error, c.line);
  }
}

// Fields Detour overwrites, ignores or only compares: changed, the set still
// loads and the queries run.
TEST(NavMeshSet, FieldsDetourDoesNotTrustAreTaken) {
  const Bytes& good = levelOneSet();
  ASSERT_FALSE(good.empty());
  const Layout l(good);
  const std::function<void(Bytes&)> changes[] = {
      [&](Bytes& b) {
        std::fill(b.begin() + long(l.linksAt), b.begin() + long(l.detailsAt), 0xff);
      },
      [&](Bytes& b) { set(b, l.poly(2), 0x7fffffffu); },  // firstLink, rebuilt by addTile
      [&](Bytes& b) { set(b, l.poly(2) + kPolyFlags, static_cast<unsigned short>(0)); },
      [&](Bytes& b) { b[l.poly(2) + kPolyAreaType] = 63; },
      [&](Bytes& b) {
        std::fill(b.begin() + long(l.node(0)), b.begin() + long(l.node(0) + 12), 0xff);
      },
      [&](Bytes& b) { set(b, l.node(0) + 12, 0); },  // the root, now a leaf
      [&](Bytes& b) { b[l.tri(0) + 3] = 0xff; },
      [&](Bytes& b) { set(b, kTile + 16, -7); },  // the tile's layer
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE("change " + std::to_string(i));
    Bytes bytes = good;
    changes[i](bytes);
    std::string error;
    const auto mesh = loadNavMesh(bytes, &error);
    ASSERT_TRUE(mesh) << error;
    askEverything(*mesh);
  }
}

// Every byte of the set changed in a few ways: what the check takes loads and
// answers every query without a fault (under the sanitizers), and what it
// refuses it refuses with one line.
TEST(NavMeshSet, EveryOneByteChangeIsRefusedOrSafeToAsk) {
  const Bytes& good = levelOneSet();
  ASSERT_FALSE(good.empty());
  int taken = 0, refused = 0;
  for (size_t at = 0; at < good.size(); ++at) {
    const uint8_t was = good[at];
    for (uint8_t to : {uint8_t(0), uint8_t(0xff), uint8_t(was ^ 0x80), uint8_t(was + 1)}) {
      if (to == was) continue;
      Bytes bytes = good;
      bytes[at] = to;
      std::string error;
      const auto mesh = loadNavMesh(bytes, &error);
      if (!mesh) {
        ++refused;
        EXPECT_EQ(error.rfind("navmesh set: ", 0), 0u) << "byte " << at << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        continue;
      }
      ++taken;
      askEverything(*mesh);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(taken, 100);
  EXPECT_GT(refused, 100);
}

// The level start of the phone build: level 1 on a copy of the assets (links
// to the shipped folders) with `navmesh/level1.mset` as each case writes it.
struct ShippedLevelOne {
  test::TempDir dir;
  fs::path assets = dir.path() / "assets";
  fs::path file = assets / "navmesh" / "level1.mset";
  ShippedLevelOne() {
    fs::create_directories(assets / "navmesh");
    for (const auto& entry : fs::directory_iterator(DASHCUT_SOURCE_ASSETS))
      fs::create_symlink(entry.path(), assets / entry.path().filename());
  }
  void write(const Bytes& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Starts level 1 on these assets and reads its shipped navmesh.
  bool load(std::string* error, int* polygons = nullptr) {
    test::TempDir data;
    EngineConfig config = test::testConfig(data.path());
    config.assetsDir = assets;
    Engine engine(config);
    setUpGame(engine);
    EXPECT_TRUE(engine.readBuildList(error)) << *error;
    EXPECT_TRUE(engine.loadSceneNow("scenes/level1.json", 1, error)) << *error;
    engine.runFrame(1.0 / 60);
    Navigation& nav = *Navigation::of(*engine.scene());
    const bool loaded = nav.loadShipped(error);
    EXPECT_EQ(loaded, nav.navMesh() != nullptr);
    if (polygons && nav.navMesh()) *polygons = nav.navMesh()->polygonCount();
    return loaded;
  }
};

TEST(NavMeshSet, TheShippedFileIsReadWithinItsLimitAndRefusedWithItsName) {
  const Bytes& good = levelOneSet();
  ASSERT_FALSE(good.empty());
  ShippedLevelOne shipped;
  std::string error;
  int polygons = 0;

  shipped.write(good);
  ASSERT_TRUE(shipped.load(&error, &polygons)) << error;
  EXPECT_EQ(polygons, Layout(good).polys);

  // Over the limit: refused from its size, before it is read (a sparse file).
  shipped.write(good);
  fs::resize_file(shipped.file, limits::kNavMeshSetBytes + 1);
  EXPECT_FALSE(shipped.load(&error));
  EXPECT_EQ(error, "navmesh/level1.mset: is 16777217 bytes, over the limit of 16 MiB");

  Bytes spoiled = good;
  spoiled[Layout(good).detail(3) + kDetailTriCountAt] = 0;
  shipped.write(spoiled);
  EXPECT_FALSE(shipped.load(&error));
  EXPECT_EQ(error, "navmesh/level1.mset: tile 0: polygon 3's detail mesh has no triangles");

  fs::remove(shipped.file);
  EXPECT_FALSE(shipped.load(&error));
  EXPECT_EQ(error, "navmesh/level1.mset: no such file");
}

TEST(NavMeshSet, OnlyPointsInsideTheWorldAreAskedAbout) {
  const float w = limits::kWorldExtent;
  const float inside[][3] = {{0, 0, 0}, {w, -w, w}, {-w, w, -w}};
  for (const auto& p : inside) EXPECT_TRUE(inNavWorld(p));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float outside[][3] = {{std::nextafter(w, 2 * w), 0, 0},
                              {0, -2 * w, 0},
                              {0, 0, nan},
                              {std::numeric_limits<float>::infinity(), 0, 0}};
  for (const auto& p : outside) EXPECT_FALSE(inNavWorld(p));
}

}  // namespace
}  // namespace dc
