// What the tests read back from the binary and its files: a file whole, the
// lines of a trace or an output that hold some text, and a run of `dashcut`
// with its exit status and both streams.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace dc::test {

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

struct Command {
  int status = -1;  // the exit status; -1 when the run did not exit
  std::string out, err;
};

// `dashcut <args>`, its streams kept in `dir`; `launcher` goes before the
// binary (e.g. "env -u DISPLAY" for a run with no display).
inline Command runDashcut(const std::string& args, const TempDir& dir,
                          const std::string& launcher = "") {
  const auto out = dir.path() / "stdout", err = dir.path() / "stderr";
  const std::string command = launcher + " " + std::string(DASHCUT_BINARY) + " " + args + " >" +
                              out.string() + " 2>" + err.string();
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

}  // namespace dc::test
