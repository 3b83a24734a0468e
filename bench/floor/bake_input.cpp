// Writes a level's navmesh bake input as the game gathers it at the level's
// start, for the load floor (load_floor.cpp) to bake from:
//
//   dashcut_bake_input ASSETS BUILD_INDEX OUT
//
// Little-endian: the point count, the points (x, y, z floats, three a
// triangle); the obstacle count, then per obstacle its corner count, minY,
// maxY and the corners (x, z floats).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/desktop_session.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/level/level_loader.h"
#include "platform/navigation/navigation.h"
#include "platform/time/time.h"
#include "setup/session.h"

namespace {

void put(std::vector<char>& out, const void* data, size_t n) {
  const char* bytes = static_cast<const char*>(data);
  out.insert(out.end(), bytes, bytes + n);
}

std::vector<char> encode(const dc::NavBakeInput& in) {
  std::vector<char> out;
  const uint32_t points = uint32_t(in.walkable.size());
  put(out, &points, 4);
  for (const dc::Vec3& v : in.walkable) put(out, &v[0], 12);
  const uint32_t obstacles = uint32_t(in.obstacles.size());
  put(out, &obstacles, 4);
  for (const dc::NavObstacleShape& o : in.obstacles) {
    const uint32_t corners = uint32_t(o.outline.size());
    put(out, &corners, 4);
    put(out, &o.minY, 4);
    put(out, &o.maxY, 4);
    for (const dc::Vec2& p : o.outline) put(out, &p[0], 8);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ASSETS BUILD_INDEX OUT\n", argv[0]);
    return 2;
  }
  dc::DesktopSession desktop({.command = "bake_input", .assets = argv[1], .lock = false});
  if (!desktop.open({.echoLog = false})) {
    std::fprintf(stderr, "%s\n", desktop.error().c_str());
    return 1;
  }
  dc::Engine& engine = desktop.session().engine();
  std::vector<std::string> list;
  std::string error;
  const size_t index = size_t(std::stoul(argv[2]));
  if (!dc::readBuildList(argv[1], list, &error) || index >= list.size() ||
      !engine.loadSceneNow(list[index], int(index), &error)) {
    std::fprintf(stderr, "%s\n", error.empty() ? "no such scene" : error.c_str());
    return 1;
  }
  engine.runFrame(dc::Time::fixedDeltaExact());
  const dc::Navigation* nav = dc::Navigation::of(*engine.scene());
  if (!nav) {
    std::fprintf(stderr, "the scene has no navigation\n");
    return 1;
  }
  const std::vector<char> bytes = encode(nav->gatherInput());
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return out ? 0 : 1;
}
