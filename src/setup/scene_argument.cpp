/*
 * Turns a command's scene argument into a file and the build index it plays under.
 * sceneFileArgument resolves the name first, then looks that result up in the build list.
 */
#include "setup/scene_argument.h"

namespace dc {

bool isBuildIndex(const std::string& argument) {
  // Under five digits keeps the value at 9999 or less, so converting it to int cannot overflow;
  // "-1" and "3.json" count as file names.
  return !argument.empty() && argument.size() < 5 &&
         argument.find_first_not_of("0123456789") == std::string::npos;
}

std::filesystem::path namedSceneFile(const std::string& scene) {
  std::error_code ec;
  std::filesystem::path file = scene;
  if (file.is_relative() && std::filesystem::exists(file, ec))
    file = std::filesystem::absolute(file, ec);
  return file;
}

int buildIndexOf(const std::filesystem::path& file, const std::filesystem::path& assetsDir,
                 const std::vector<std::string>& buildList) {
  std::error_code ec;
  // The weakly canonical form also works for a file that does not exist, and lets
  // "scenes/../scenes/a.json" match "scenes/a.json".
  const auto wanted =
      std::filesystem::weakly_canonical(file.is_absolute() ? file : assetsDir / file, ec);
  for (size_t i = 0; i < buildList.size(); ++i)
    if (std::filesystem::weakly_canonical(assetsDir / buildList[i], ec) == wanted) return int(i);
  return -1;
}

SceneFile sceneFileArgument(const std::string& scene, std::optional<int> index,
                            const std::filesystem::path& assetsDir,
                            const std::vector<std::string>& buildList) {
  SceneFile named{namedSceneFile(scene), index.value_or(1)};
  if (!index) {
    const int listed = buildIndexOf(named.file, assetsDir, buildList);
    // Place 0 is a real match; only -1 leaves the default of 1.
    if (listed >= 0) named.buildIndex = listed;
  }
  return named;
}

}  // namespace dc
