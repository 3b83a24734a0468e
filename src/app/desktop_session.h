// The session a desktop command plays on: the assets folder and the data
// folder its command line picks, the data folder locked while the command
// writes there, and the GameSession on both. Every command of `dashcut` and
// the window open their engine here, so they find their folders by one rule
// and refuse a folder in the same words.
//
// Opening is two steps, so that what a command checks in between (its input
// file, say) keeps its place among the errors:
//
//   DesktopSession desktop({.command = "sim", .assets = o.assets, .dataDir = o.dataDir});
//   if (!desktop.ready()) return desktop.fail();  // no temporary folder
//   ... the command's own files ...
//   if (!desktop.open({.seed = o.seed})) return desktop.fail();  // the folder is in use
//   GameSession& session = desktop.session();
//
// A command with nothing in between calls open() alone: it fails as the
// first step did. The window takes the lock with lockDataDir() before its
// window shows, and opens once it knows the window's size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/scratch_dir.h"
#include "platform/base/math.h"
#include "platform/core/engine.h"
#include "platform/storage/data_dir_lock.h"
#include "setup/session.h"

namespace dc {

// The data folder when --data-dir names none.
enum class DataDirDefault {
  // A fresh temporary folder, removed with the session: a tool's run never
  // reads or writes the player's store.
  Scratch,
  // The player's own (platform/storage/paths.h).
  Player,
};

// What a command's line says about its folders. Every field has a default,
// the empty ones too, so a command names only those it sets.
struct DesktopFolders {
  // Names the error lines, "dashcut CMD: ..."; empty for the window, whose
  // lines start "dashcut: ".
  std::string command{};
  std::optional<std::filesystem::path> assets{};   // --assets
  std::optional<std::filesystem::path> dataDir{};  // --data-dir
  DataDirDefault dataDirDefault = DataDirDefault::Scratch;
  // The folder's only user until the session ends (data_dir_lock.h). A
  // scratch folder nobody else can know needs none.
  bool lock = true;
};

// The engine settings a command chooses; the rest are the engine's defaults.
struct EngineSettings {
  uint64_t seed = EngineConfig{}.seed;
  Vec2 screen = EngineConfig{}.screen;
  bool echoLog = EngineConfig{}.echoLog;
  // The player's locale, whose grouping the coin label takes
  // (locale_grouping.h); empty for the invariant form.
  std::string locale{};
};

class DesktopSession {
 public:
  // Finds the assets folder and the data folder, making the temporary one;
  // see ready().
  explicit DesktopSession(DesktopFolders folders);
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // False once a step has failed; error() says why.
  bool ready() const { return error_.empty(); }
  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Takes the data folder's lock now, when the folders ask for one; open()
  // takes it otherwise. False when the folder is in use or cannot be one.
  bool lockDataDir();
  // Takes the lock if it is not held yet, then builds the game's engine on
  // the two folders. False when this or an earlier step failed.
  bool open(const EngineSettings& settings);
  // After a successful open().
  GameSession& session() { return *session_; }

  // Why a step failed, alone.
  const std::string& error() const { return error_; }
  // The error as the command prints it: "dashcut CMD: why".
  std::string errorLine() const;
  // Prints the error line to standard error; returns the exit status of a
  // session that does not open.
  int fail() const;

 private:
  DesktopFolders folders_;
  std::filesystem::path assetsDir_;
  std::filesystem::path dataDir_;
  // Declared in the order of their making: the engine goes first, its last
  // writes land while the folder is still locked, and the scratch folder
  // goes last.
  std::optional<ScratchDir> scratch_;
  std::optional<DataDirLock> lock_;
  std::optional<GameSession> session_;
  std::string error_;
};

}  // namespace dc
