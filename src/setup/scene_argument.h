// The `--scene` argument of the commands: a build index ("3") or a scene file,
// and the build index a named file plays under.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dc {

class Engine;

bool isBuildIndex(const std::string& argument);

// The place of `file` in the build list (paths compared canonically, a
// relative `file` from the working directory), or -1 when it is not there.
int buildIndexOf(const std::filesystem::path& file, const std::filesystem::path& assetsDir,
                 const std::vector<std::string>& buildList);

// A scene file named on the command line and the build index it plays
// under. A relative file is looked for from the working directory first
// ("assets/scenes/showcase.json"), else inside the assets folder; the index
// is `index`, else the file's place in the build list, else 1.
struct SceneFile {
  std::filesystem::path file;  // as `Engine::loadSceneNow` takes it
  int buildIndex = 1;
};
SceneFile sceneFileArgument(const std::string& scene, std::optional<int> index,
                            const std::filesystem::path& assetsDir,
                            const std::vector<std::string>& buildList);

// Opens the scene the command line names before the first frame: a build
// index, or a file as `sceneFileArgument` finds it. Shared by sim, shot and
// the window, so each plays and refuses the same scenes in the same words.
bool openSceneArgument(Engine& engine, const std::string& scene, std::optional<int> index,
                       std::string* error);

}  // namespace dc
