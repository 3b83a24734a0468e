// The follow camera as a player sees it through whole levels: each shipped
// level played by the binary with its committed solution, the hero and the
// camera watched at 1/60 s. Cuts shake the camera while it advances, so
// these runs show whether a shake lets go of the camera with a leap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "play/game_fixture.h"
#include "support/run_dashcut.h"

namespace dc::test {
namespace {

struct Poses {
  std::map<int, Vec3> hero, camera;  // by frame
};

Vec3 vec3(const nlohmann::json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Poses playSolution(int level, const TempDir& dir) {
  const std::string n = std::to_string(level);
  const auto trace = dir.path() / "trace.jsonl";
  const std::string assets = DASHCUT_SOURCE_ASSETS;
  const Command run = runDashcut("sim --assets " + assets + " --scene " + n +
                                     " --seconds 14 --watch Hero --watch 'Main Camera' --input " +
                                     assets + "/solutions/" + n + ".json --trace " + trace.string(),
                                 dir);
  EXPECT_EQ(run.status, 0) << run.err;
  Poses poses;
  std::istringstream in(readFile(trace));
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] != "pose") continue;
    auto& track = j["object"] == "Hero" ? poses.hero : poses.camera;
    track[j["frame"].get<int>()] = vec3(j["position"]);
  }
  return poses;
}

// The advance covers the distance between the camera and the hero's depth
// plus the offset in `followSpeed` seconds, so its largest step is the
// largest such distance of the run taken at that rate for one frame (the
// time scale never exceeds 1). A shake may add to that step what it moves
// the camera off its path. Levels 1 to 3 start an advance while the one
// before is still under way; the later one starts from where the camera
// stood, so that frame carries one advance's step, not a step of each.
TEST(CameraSteps, NoFrameMovesTheCameraMoreThanAnAdvanceStepPlusTheShake) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameFixture game;
    game.open(level);
    const CameraFollow& follow = *CameraFollow::instance;
    TempDir dir;
    const Poses poses = playSolution(level, dir);
    ASSERT_GT(poses.camera.size(), 100u);

    float lag = 0, largest = 0;
    int largestAt = 0;
    for (auto [frame, at] : poses.camera) {
      lag = std::max(lag, std::abs(poses.hero.at(frame).z + follow.offset.z - at.z));
      if (!poses.camera.count(frame - 1)) continue;
      const float step = glm::length(at - poses.camera.at(frame - 1));
      if (step > largest) {
        largest = step;
        largestAt = frame;
      }
    }
    const float advanceStep = lag / follow.followSpeed * float(kDt);
    EXPECT_LE(largest, advanceStep + CameraFollow::kShakeStrength) << "at frame " << largestAt;
  }
}

// The shakes of every cut have come and gone: the camera stands on the
// rig's height and line, off which only a shake moves it.
TEST(CameraSteps, AfterEveryShakeTheCameraIsBackOnItsRig) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    TempDir dir;
    const Poses poses = playSolution(level, dir);
    ASSERT_FALSE(poses.camera.empty());
    const Vec3 start = poses.camera.begin()->second, end = poses.camera.rbegin()->second;
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
  }
}

}  // namespace
}  // namespace dc::test
