// The command line of `dashcut demo`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dc {

struct DemoOptions {
  int first = 1;  // the levels played, by build index, in order
  int last = 5;
  std::optional<std::filesystem::path> dataDir;  // default: a fresh store, removed after
  std::optional<std::filesystem::path> assets;
  std::optional<std::filesystem::path> trace;
  bool help = false;
};

// Parses `args` (without the command name). False with a message in `error`.
bool parseDemoOptions(const std::vector<std::string>& args, DemoOptions& out, std::string* error);
const char* demoHelp();

}  // namespace dc
