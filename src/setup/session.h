// A run of the game: an engine with the engine's services and the game's
// components, on a data folder and an assets folder, and the scene it opens
// before its first frame. Every way of playing makes its engine here (the
// window, the phone's page, the headless commands, the tools that load
// levels), so they all set the game up alike and read a scene argument by
// one rule.
//
// Opening is a few calls, so that what a command must do in between stays in
// the command: the trace goes to a file or to memory before the build list
// is read, settings are written and the loader is pointed at a level before
// the first scene opens.
//
//   GameSession session({.assetsDir = assets, .dataDir = data, .seed = 7});
//   if (!session.readBuildList(&error)) ...
//   session.engine().settings().setInt(...);
//   if (!session.openScene(argument, std::nullopt, &error)) ...
//
// A scene argument is either of:
//   - a build index: one to four digits ("3"), the scene the build list
//     holds there; the empty argument is build index 0, the loader;
//   - a scene file: a relative file that exists from the working folder
//     ("assets/scenes/showcase.json") is read from there, any other relative
//     file from inside the assets folder ("scenes/level1.json"), an absolute
//     file as it is. It plays under the build index given with it, else its
//     place in the build list, else 1 (setup/scene_argument.h).
#pragma once

#include <optional>
#include <string>

#include "platform/core/engine.h"

namespace dc {

class GameSession {
 public:
  // The engine, set up for the game; no scene is open and the build list is
  // not read yet.
  explicit GameSession(EngineConfig config);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Engine& engine() { return engine_; }

  // Reads assets/build.json, which build indices and the loader's level
  // choice go through.
  bool readBuildList(std::string* error);

  // Opens the scene `argument` names, as above; `index` is the build index a
  // scene file plays under when it is given. False, with the reason in
  // `error`, for an index the build list does not hold or a scene the loader
  // refuses.
  bool openScene(const std::string& argument, std::optional<int> index, std::string* error);
  // Opens the scene at that place of the build list.
  bool openBuildIndex(int index, std::string* error);

 private:
  Engine engine_;
};

}  // namespace dc
