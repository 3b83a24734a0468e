// Command-line options of every dashcut command.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/math.h"

namespace dc {

struct SimOptions {
  std::string scene;  // a build index or a file; empty: the build list's first scene
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60;
  Vec2 screen{1080, 1920};
  std::optional<std::filesystem::path> input;
  std::optional<std::filesystem::path> trace;
  uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;
  std::optional<int> index;
  std::vector<std::string> watch;
  std::vector<std::pair<std::string, int32_t>> set;
  std::optional<std::filesystem::path> assets;
};

// The game window.
struct WindowOptions {
  std::string scene;  // a build index or a file; empty: build index 0
  Vec2 size{720, 1280};
  bool fullscreen = false;
  std::optional<std::filesystem::path> dataDir;  // default: the player's
  std::optional<std::filesystem::path> assets;
};

// One frame to a PNG file, offscreen.
struct ShotOptions {
  std::string scene;  // a build index or a file; empty: build index 0
  std::optional<int> index;
  double seconds = 1;
  double dt = 1.0 / 60;
  std::optional<std::filesystem::path> input;
  std::filesystem::path out;
  Vec2 size{720, 1280};
  uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;  // default: a fresh temporary store
  std::optional<std::filesystem::path> assets;
};

struct EventsOptions {
  std::optional<std::filesystem::path> dataDir;
};

// A whole decimal number, or a finite real one, that fills the whole text.
bool toInt64(const std::string& s, int64_t& out);
bool toDouble(const std::string& s, double& out);

// Parses `args` (without the command name). False with a message in `error`.
bool parseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string* error);
bool parseWindowOptions(const std::vector<std::string>& args, WindowOptions& out,
                        std::string* error);
bool parseShotOptions(const std::vector<std::string>& args, ShotOptions& out, std::string* error);
bool parseEventsOptions(const std::vector<std::string>& args, EventsOptions& out,
                        std::string* error);

const char* mainHelp();
const char* simHelp();
const char* eventsHelp();
const char* shotHelp();

}  // namespace dc
