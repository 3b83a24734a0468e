/*
 * Owns the engine and sends each way of naming a scene to one loader call. The build list has to
 * be read before a scene is opened, since both index lookups and a file's own index depend on it.
 */
#include "setup/session.h"

#include <utility>

#include "setup/game_setup.h"
#include "setup/scene_argument.h"

namespace dc {

GameSession::GameSession(EngineConfig config) : engine_(std::move(config)) {
  setUpGame(engine_);
}

bool GameSession::readBuildList(std::string* error) {
  return engine_.readBuildList(error);
}

bool GameSession::openScene(const std::string& argument, std::optional<int> index,
                            std::string* error) {
  if (argument.empty()) return openBuildIndex(0, error);
  // The digit check makes stoi safe from throwing; "0012" opens index 12, and `index` is ignored
  // on this path.
  if (isBuildIndex(argument)) return openBuildIndex(std::stoi(argument), error);
  const SceneFile named =
      sceneFileArgument(argument, index, engine_.config().assetsDir, engine_.buildList());
  return engine_.loadSceneNow(named.file, named.buildIndex, error);
}

bool GameSession::openBuildIndex(int index, std::string* error) {
  const auto& list = engine_.buildList();
  // The negative test comes first because the cast would turn -1 into a huge size. A failure
  // writes through `error`, which must not be null.
  if (index < 0 || size_t(index) >= list.size()) {
    *error = "no scene at build index " + std::to_string(index) + " (the build list has " +
             std::to_string(list.size()) + ")";
    return false;
  }
  return engine_.loadSceneNow(list[size_t(index)], index, error);
}

}  // namespace dc
