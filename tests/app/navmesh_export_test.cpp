// `dashcut navmesh`: the real binary writes each level's navmesh, and a level
// start that reads it (the phone build's) gets the navmesh the desktop's own
// level start bakes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation.h"
#include "play/game_manager.h"
#include "play/tap_controller.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs the real exporter as a child process over a copy of the shipped assets, then starts scenes
// in this process on that copy and compares the navmesh in place after a start with the one read
// back from disk. ShippedAssets has to be built first, since its constructor writes the files that
// a StartedScene later loads through its assets folder. The remaining cases spoil one of those
// files or pass bad arguments. An exit status of -1 means the child did not end by a normal exit,
// so it cannot be confused with a code the binary returned.
int runExport(const std::string& args) {
  const std::string command =
      std::string(DASHCUT_BINARY) + " navmesh " + args + " >/dev/null 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the shipped assets with the exporter's files where the phone
// build looks for them.
struct ShippedAssets {
  TempDir dir;
  // Initialised from dir, so dir must stay declared above it.
  fs::path assets = dir.path() / "assets";
  ShippedAssets() {
    fs::copy(DASHCUT_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const fs::path out = assets / "navmesh";
    // EXPECT rather than ASSERT: a fatal assertion returns from the function, which a constructor
    // does not allow.
    EXPECT_EQ(runExport("--assets " + assets.string() + " --out " + out.string() + " --queries"),
              0);
  }
};

// A scene of the build started as the game starts it, on those assets.
struct StartedScene {
  // Declared before engine because config() reads its path while engine is being initialised; it
  // also outlives the engine, as members are destroyed in reverse order.
  TempDir data;
  Engine engine;
  StartedScene(const fs::path& assets, int buildIndex) : engine(config(assets)) {
    setUpGame(engine);
    std::string error;
    EXPECT_TRUE(engine.readBuildList(&error)) << error;
    EXPECT_TRUE(engine.loadSceneNow(engine.buildList().at(size_t(buildIndex)), buildIndex, &error))
        << error;
    engine.runFrame(1.0 / 60);
  }
  EngineConfig config(const fs::path& assets) {
    EngineConfig c = test::testConfig(data.path());
    c.assetsDir = assets;
    return c;
  }
  Scene& scene() { return *engine.scene(); }
  Navigation& nav() { return *Navigation::of(scene()); }
};

Vec3 exitOf(Scene& scene) {
  return scene.findComponent<GameManager>()->finalPos.get()->position();
}

// Corners are compared exactly, with no tolerance. The size assertion comes first so that the loop
// never indexes past the end of pb; a fatal failure here leaves only this helper, and the calling
// test goes on.
void expectSamePath(const NavMesh& a, const NavMesh& b, Vec3 from, Vec3 to) {
  NavPath pa, pb;
  ASSERT_TRUE(a.findPath(from, to, pa));
  ASSERT_TRUE(b.findPath(from, to, pb));
  EXPECT_EQ(pa.complete, pb.complete);
  ASSERT_EQ(pa.corners.size(), pb.corners.size());
  for (size_t i = 0; i < pa.corners.size(); ++i) EXPECT_EQ(pa.corners[i], pb.corners[i]);
}

TEST(NavMeshExport, EachLevelShipsTheNavmeshItsStartBakes) {
  ShippedAssets shipped;
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartedScene started(shipped.assets, level);
    Scene& scene = started.scene();
    Navigation& nav = started.nav();
    ASSERT_NE(nav.navMesh(), nullptr);
    // A separate copy made through the serialised bytes, since loadShipped() below replaces the
    // mesh that nav holds.
    const std::unique_ptr<NavMesh> baked = loadNavMesh(nav.navMesh()->toBytes(), nullptr);

    std::string error;
    ASSERT_TRUE(nav.loadShipped(&error)) << error;
    const NavMesh& loaded = *nav.navMesh();
    EXPECT_EQ(loaded.toBytes(), baked->toBytes());
    EXPECT_EQ(loaded.polygonCount(), baked->polygonCount());
    const Vec3 start = scene.findComponent<TapController>()->gameObject().position();
    expectSamePath(*baked, loaded, start, exitOf(scene));

    // The answers the phone build is held to (tests/web/nav_paths.test.mjs).
    std::ifstream in(shipped.assets / "navmesh" /
                     ("level" + std::to_string(level) + ".paths.json"));
    // With exceptions turned off, bad JSON or a missing file comes back as a discarded value,
    // which the next line checks.
    const auto queries = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(queries.is_discarded());
    EXPECT_EQ(queries["polygons"], loaded.polygonCount());
    ASSERT_FALSE(queries["paths"].empty());
    EXPECT_EQ(queries["paths"][0]["name"], "hero to the exit");
    EXPECT_TRUE(queries["paths"][0]["complete"]);
  }
  EXPECT_FALSE(fs::exists(shipped.assets / "navmesh" / "loader.mset"));
}

TEST(NavMeshExport, AShippedNavmeshThatIsMissingOrSpoiledLeavesTheLevelWithout) {
  ShippedAssets shipped;
  const fs::path file = shipped.assets / "navmesh" / "level1.mset";
  const std::vector<uint8_t> good = readBytes(file);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: no file
  };
  // The real file less its last ten bytes, so its beginning is still intact.
  std::vector<uint8_t> cut(good.begin(), good.end() - 10);
  const Case cases[] = {{"missing", {}}, {"cut short", cut}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case wrote; for the case with no bytes this is all that happens,
    // and the file stays absent.
    fs::remove(file);
    if (!c.bytes.empty())
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    StartedScene started(shipped.assets, 1);
    Navigation& nav = started.nav();
    std::string error;
    EXPECT_FALSE(nav.loadShipped(&error));
    EXPECT_EQ(nav.navMesh(), nullptr);
    EXPECT_NE(error.find("navmesh/level1.mset"), std::string::npos) << error;
  }
  // The loader has no walkable ground: no file, and nothing wrong.
  StartedScene loader(shipped.assets, 0);
  std::string error;
  // True here means only that nothing went wrong: a scene without walkable ground succeeds and
  // still has a null navmesh, so a caller has to check both.
  EXPECT_TRUE(loader.nav().loadShipped(&error)) << error;
  EXPECT_EQ(loader.nav().navMesh(), nullptr);
}

TEST(NavMeshExport, UsageErrorsExitWithTwo) {
  // In turn: no arguments, an option without its value, and an unknown option.
  EXPECT_EQ(runExport(""), 2);
  EXPECT_EQ(runExport("--out"), 2);
  EXPECT_EQ(runExport("--out /tmp/x --bogus"), 2);
}

}  // namespace
}  // namespace dc
