// The `--scene` argument of the commands: a build index ("3") or a scene file,
// and the build index a named file plays under. GameSession opens what it
// names (setup/session.h); the tools that only resolve one use these.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dc {

// One to four digits: a place in the build list, not a file name.
bool isBuildIndex(const std::string& argument);

// A scene file named on the command line, as `Engine::loadSceneNow` takes it.
// A relative file is looked for from the working folder first
// ("assets/scenes/showcase.json"), and made absolute when it is there;
// otherwise it stays relative, which the loader reads inside the assets
// folder ("scenes/level1.json").
std::filesystem::path namedSceneFile(const std::string& scene);

// The place of `file` (as `Engine::loadSceneNow` takes it) in the build list,
// paths compared canonically, or -1 when it is not there.
int buildIndexOf(const std::filesystem::path& file, const std::filesystem::path& assetsDir,
                 const std::vector<std::string>& buildList);

// A scene file named on the command line and the build index it plays
// under: `index`, else the file's place in the build list, else 1.
struct SceneFile {
  std::filesystem::path file;  // as `Engine::loadSceneNow` takes it
  int buildIndex = 1;
};
SceneFile sceneFileArgument(const std::string& scene, std::optional<int> index,
                            const std::filesystem::path& assetsDir,
                            const std::vector<std::string>& buildList);

}  // namespace dc
