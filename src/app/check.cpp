#include "app/check.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/check_rules.h"
#include "app/desktop_session.h"
#include "hud/load_level.h"
#include "hud/progression.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/level/level_loader.h"
#include "play/tap_controller.h"
#include "setup/scene_argument.h"
#include "setup/session.h"

namespace dc {

namespace {

namespace fs = std::filesystem;

// A scene to check: the file as the loader takes it and its build index
// (-1 when the build list does not name it).
struct Target {
  fs::path file;
  int buildIndex = -1;
};

enum class Role { Loader, Level, Other };

Role roleOf(const Scene& scene, int buildIndex) {
  if (buildIndex == kLoaderScene) return Role::Loader;
  if (buildIndex > kLoaderScene) return Role::Level;
  if (scene.findComponent<TapController>()) return Role::Level;
  if (scene.findComponent<LoadLevel>()) return Role::Loader;
  return Role::Other;
}

// Loads one scene, keeping it unstarted, and runs the rules of its role.
Role checkScene(Engine& engine, const Target& target, Findings& out) {
  std::string error;
  std::unique_ptr<Scene> scene =
      LevelLoader::loadScene(engine, target.file, target.buildIndex, &error);
  if (!scene) {
    out.add(error);  // the loader's own line, naming the file
    return Role::Other;
  }
  const Role role = roleOf(*scene, target.buildIndex);
  if (role == Role::Loader) checkLoader(*scene, out);
  if (role != Role::Level) return role;
  if (!scene->findComponent<TapController>()) {
    out.add("build index " + std::to_string(target.buildIndex) +
            " is a level, but the scene has no TapController");
    return role;
  }
  checkLevel(*scene, out);
  if (isLevelScene(target.buildIndex))
    checkPar(*scene->findComponent<TapController>(), engine.config().assetsDir, target.buildIndex,
             out);
  return role;
}

// The scenes to check: the named files, or the build list. The build list's
// own problems go to `problems`.
void collectTargets(const CheckOptions& options, const fs::path& assetsDir,
                    std::vector<Target>& out, std::vector<std::string>& problems) {
  std::vector<std::string> list;
  std::string error;
  const bool haveList = readBuildList(assetsDir, list, &error);
  if (!options.files.empty()) {
    // A named file is found as every command finds a scene file; the list
    // only lends it its build index here.
    for (const std::string& name : options.files) {
      const fs::path file = namedSceneFile(name);
      out.push_back({file, buildIndexOf(file, assetsDir, list)});
    }
    return;
  }
  if (!haveList) {
    problems.push_back(error);
    return;
  }
  // Continue plays the next level up to the last, so each of those build
  // indices must name a scene.
  if (list.size() <= size_t(kLastLevelScene))
    problems.push_back("build.json: lists " + std::to_string(list.size()) +
                       " scenes; the game plays build indices 0 to " +
                       std::to_string(kLastLevelScene));
  for (size_t i = 0; i < list.size(); ++i) out.push_back({list[i], int(i)});
}

struct Tally {
  size_t scenes = 0;
  size_t problems = 0;
  size_t failing = 0;                   // scenes with a problem
  std::vector<std::string> loadedOnly;  // passed scenes with no role
};

void printProblems(const std::string& label, const Findings& findings) {
  for (const std::string& line : findings.lines()) {
    // A refused load's line already starts with the file.
    const std::string prefix = line.starts_with(label + ": ") ? "" : label + ": ";
    std::printf("%s%s\n", prefix.c_str(), line.c_str());
  }
}

std::string plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string summary(const Tally& t) {
  std::string text = plural(t.scenes, "scene", "scenes") + " checked, " +
                     plural(t.problems, "problem", "problems");
  if (t.failing > 0) text += " in " + plural(t.failing, "scene", "scenes");
  for (size_t i = 0; i < t.loadedOnly.size(); ++i)
    text += (i == 0 ? "; only loaded (not a level or the loader): " : ", ") + t.loadedOnly[i];
  return text;
}

}  // namespace

int runCheck(const CheckOptions& options) {
  DesktopSession desktop({.command = "check", .assets = options.assets, .lock = false});
  if (!desktop.open({.echoLog = false})) return desktop.fail();
  Engine& engine = desktop.session().engine();

  Tally tally;
  std::vector<Target> targets;
  std::vector<std::string> listProblems;
  collectTargets(options, desktop.assetsDir(), targets, listProblems);
  for (const std::string& line : listProblems) std::printf("%s\n", line.c_str());
  tally.problems = listProblems.size();

  for (const Target& target : targets) {
    Findings findings;
    const Role role = checkScene(engine, target, findings);
    const std::string label = target.file.generic_string();
    printProblems(label, findings);
    ++tally.scenes;
    tally.problems += findings.lines().size();
    if (!findings.lines().empty()) ++tally.failing;
    if (role == Role::Other && findings.lines().empty()) tally.loadedOnly.push_back(label);
  }
  std::printf("%s\n", summary(tally).c_str());
  return tally.problems > 0 ? 1 : 0;
}

}  // namespace dc
