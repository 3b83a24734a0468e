/*
 * Exports navmeshes for a whole build in one run. runNavmesh reads the build list, refuses it if
 * two scenes would write to the same file name, makes the output folder, then hands the scenes one
 * by one to exportScene. That function opens a fresh session, loads the scene, runs one frame and
 * writes the resulting mesh, plus a JSON file of queries when asked. A scene that fails is
 * reported on standard error and turns the exit status to 1, but the scenes after it are still
 * tried.
 */
#include "app/navmesh_export.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "app/assets_dir.h"
#include "app/desktop_session.h"
#include "app/navmesh_queries.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/level/level_loader.h"
#include "platform/navigation/navigation.h"
#include "platform/time/time.h"
#include "setup/session.h"

namespace dc {

namespace {

namespace fs = std::filesystem;

// Replaces any existing file. The stream is closed before its state is read, because buffered
// bytes may reach the disk only at the close; testing earlier could report success for a write
// that then fails. A file that cannot be opened also ends as false.
bool writeFile(const fs::path& file, const void* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  out.close();
  return bool(out);
}

// Two scenes of one stem would ship one navmesh for both.
std::string sharedStem(const std::vector<std::string>& list) {
  // Keyed by the output path rather than the scene path, so a/One.json and b/One.json collide
  // although their folders differ. An empty result means no clash.
  std::set<std::string> seen;
  for (const std::string& scene : list)
    if (!seen.insert(shippedNavMeshPath(scene)).second)
      return "build.json: two scenes share the file name " + fs::path(scene).stem().string() +
             ", so they would share one navmesh file";
  return {};
}

// Starts one scene of the build list on an engine of its own and writes the
// navmesh its start baked. Prints what it did; false when the scene has
// walkable ground and still no file was written.
bool exportScene(const NavmeshOptions& o, const fs::path& assetsDir, const std::string& file,
                 int buildIndex) {
  // Returns false so that a failing step can report and leave in one statement: return fail(...).
  auto fail = [&file](const std::string& why) {
    std::fprintf(stderr, "dashcut navmesh: %s: %s\n", file.c_str(), why.c_str());
    return false;
  };
  DesktopSession desktop({.command = "navmesh", .assets = assetsDir, .lock = false});
  if (!desktop.open({.echoLog = false})) return fail(desktop.error());
  Engine& engine = desktop.session().engine();
  std::string error;
  if (!engine.loadSceneNow(file, buildIndex, &error)) return fail(error);
  // One frame of exactly one fixed step lets the scene start, and the start is what bakes the
  // navmesh read below.
  engine.runFrame(Time::fixedDeltaExact());

  Navigation* nav = Navigation::of(*engine.scene());
  if (!nav) return fail("the scene has no navigation");
  // Gathered once for two uses: an empty walkable list tells a scene without ground, which is a
  // success, from a failed bake, and the queries take their points from it.
  const NavBakeInput input = nav->gatherInput();
  if (input.walkable.empty()) {
    std::printf("%s: no walkable ground, no navmesh\n", file.c_str());
    return true;
  }
  const NavMesh* mesh = nav->navMesh();
  if (!mesh) {
    nav->bake(&error);  // the start's bake logged why; ask again for the message
    return fail("the navmesh does not bake (" + error + ")");
  }
  // Only the last component is kept, so the file lands directly in the output folder without the
  // subfolder of the shipped path.
  const std::string name = fs::path(shippedNavMeshPath(file)).filename().string();
  const std::vector<uint8_t> bytes = mesh->toBytes();
  if (!writeFile(o.out / name, bytes.data(), bytes.size()))
    return fail("cannot write " + (o.out / name).string());
  std::printf("%s: %s, %d polygons, %zu bytes\n", file.c_str(), (o.out / name).c_str(),
              mesh->polygonCount(), bytes.size());
  if (!o.queries) return true;
  // The stem drops the extension first: One.mset gives One.paths.json.
  const fs::path queries = o.out / (fs::path(name).stem().string() + ".paths.json");
  const std::string json = navMeshQueriesJson(*engine.scene(), input, *mesh, name);
  if (!writeFile(queries, json.data(), json.size()))
    return fail("cannot write " + queries.string());
  return true;
}

}  // namespace

int runNavmesh(const NavmeshOptions& options) {
  std::string error;
  const fs::path assetsDir = findAssets(options.assets);
  std::vector<std::string> list;
  if (!readBuildList(assetsDir, list, &error)) {
    std::fprintf(stderr, "dashcut navmesh: %s\n", error.c_str());
    return 1;
  }
  if (const std::string shared = sharedStem(list); !shared.empty()) {
    std::fprintf(stderr, "dashcut navmesh: %s\n", shared.c_str());
    return 1;
  }
  std::error_code ec;
  // An existing folder is no error here. With ec passed, a failure comes back as a code instead of
  // an exception.
  fs::create_directories(options.out, ec);
  if (ec) {
    std::fprintf(stderr, "dashcut navmesh: cannot make %s: %s\n", options.out.c_str(),
                 ec.message().c_str());
    return 1;
  }
  bool allWritten = true;
  // exportScene stands left of && so that it runs even after an earlier scene has failed; swapped,
  // the first failure would skip the rest. The position in the list is passed as the build index.
  for (size_t i = 0; i < list.size(); ++i)
    allWritten = exportScene(options, assetsDir, list[i], int(i)) && allWritten;
  return allWritten ? 0 : 1;
}

}  // namespace dc
