#include "setup/scene_argument.h"

#include "platform/core/engine.h"

namespace dc {

bool isBuildIndex(const std::string& argument) {
  return !argument.empty() && argument.size() < 5 &&
         argument.find_first_not_of("0123456789") == std::string::npos;
}

int buildIndexOf(const std::filesystem::path& file, const std::filesystem::path& assetsDir,
                 const std::vector<std::string>& buildList) {
  std::error_code ec;
  const auto wanted = std::filesystem::weakly_canonical(file, ec);
  for (size_t i = 0; i < buildList.size(); ++i)
    if (std::filesystem::weakly_canonical(assetsDir / buildList[i], ec) == wanted) return int(i);
  return -1;
}

SceneFile sceneFileArgument(const std::string& scene, std::optional<int> index,
                            const std::filesystem::path& assetsDir,
                            const std::vector<std::string>& buildList) {
  std::error_code ec;
  SceneFile named{scene, index.value_or(1)};
  if (named.file.is_relative() && std::filesystem::exists(named.file, ec))
    named.file = std::filesystem::absolute(named.file, ec);
  if (!index) {
    const auto inAssets = named.file.is_absolute() ? named.file : assetsDir / named.file;
    const int listed = buildIndexOf(inAssets, assetsDir, buildList);
    if (listed >= 0) named.buildIndex = listed;
  }
  return named;
}

bool openSceneArgument(Engine& engine, const std::string& scene, std::optional<int> index,
                       std::string* error) {
  const auto& list = engine.buildList();
  if (scene.empty() || isBuildIndex(scene)) {
    const int i = scene.empty() ? 0 : std::stoi(scene);
    if (i < 0 || size_t(i) >= list.size()) {
      *error = "no scene at build index " + std::to_string(i) + " (the build list has " +
               std::to_string(list.size()) + ")";
      return false;
    }
    return engine.loadSceneNow(list[size_t(i)], i, error);
  }
  const SceneFile named = sceneFileArgument(scene, index, engine.config().assetsDir, list);
  return engine.loadSceneNow(named.file, named.buildIndex, error);
}

}  // namespace dc
