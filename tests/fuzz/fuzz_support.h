// What the fuzz harnesses share: a scratch folder per process and a session
// set up as the game's headless runner sets one up.
//
// Every run starts from the same state (an empty data folder, a new engine),
// so a crash replays from its file alone and libFuzzer's coverage is not
// muddled by what earlier runs left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/scratch_dir.h"
#include "platform/core/engine.h"
#include "platform/render_data/model.h"
#include "setup/session.h"

namespace dc::fuzz {

// The harness itself cannot run (no scratch folder, shipped assets that do
// not load): stops at once with the reason, which no input is to blame for.
[[noreturn]] inline void cannotRun(const std::string& why) {
  std::fprintf(stderr, "fuzz harness cannot run: %s\n", why.c_str());
  std::abort();
}

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// This process's scratch folder, removed at exit. Under /dev/shm where there
// is one: settings are fsynced at every write, and a disk would make that
// the cost of a run.
inline const std::filesystem::path& scratch() {
  static const ScratchDir dir = [] {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    return std::filesystem::is_directory(shm, ec) ? ScratchDir("dashcut-fuzz", shm)
                                                  : ScratchDir("dashcut-fuzz");
  }();
  if (!dir.made()) cannotRun("no scratch folder could be made");
  return dir.path();
}

// `name` inside the scratch folder, emptied: a folder as a fresh install has it.
inline std::filesystem::path freshFolder(const std::string& name) {
  const auto dir = scratch() / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// Writes `bytes` to `name` in the scratch folder and returns its path.
inline std::filesystem::path writeScratchFile(const std::string& name, std::string_view bytes) {
  const auto file = scratch() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) cannotRun("cannot write " + file.string());
  return file;
}

// The shipped models, read once per process. An engine reads each model once
// and every run makes a new engine: without this, parsing the hero's and the
// enemy's glTF would be most of a level run's time. The assets are immutable
// and shared, as the clones of one engine share them.
inline const ModelCache& shippedModels() {
  static const ModelCache cache = [] {
    ModelCache c(DASHCUT_SOURCE_ASSETS);
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(DASHCUT_SOURCE_ASSETS "/models", ec)) {
      // The folder also holds the HUD's coin icon, which is no model.
      const auto ext = entry.path().extension();
      if (ext != ".gltf" && ext != ".glb") continue;
      std::string error;
      if (!c.get("models/" + entry.path().filename().string(), &error)) cannotRun(error);
    }
    return c;
  }();
  return cache;
}

// A session on the shipped assets with the game's components and services,
// a fresh data folder and the trace captured in memory (its lines are
// formatted as a real run's are, and nothing reaches a disk).
inline std::unique_ptr<GameSession> makeGameSession() {
  EngineConfig config;
  config.assetsDir = DASHCUT_SOURCE_ASSETS;
  config.dataDir = freshFolder("data");
  config.echoLog = false;
  auto session = std::make_unique<GameSession>(config);
  session->engine().models() = shippedModels();
  session->engine().trace().capture();
  std::string error;
  if (!session->readBuildList(&error)) cannotRun(error);
  return session;
}

}  // namespace dc::fuzz
