// sfxgen: writes the game's sounds.
//
//   sfxgen <output folder>      e.g. build/release/sfxgen assets/sounds
//
// The output is the same bytes on every run, so the committed sounds can be
// checked against a fresh run.
#include <cstdio>
#include <string>

#include "sounds.h"

int main(int argc, char** argv) {
  // A flag is never a folder: "sfxgen --help" must not write sounds into a
  // folder named "--help".
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
  }
  std::string error;
  const auto written = dc::sfx::writeAllSounds(argv[1], error);
  for (const auto& file : written) std::printf("%s\n", file.string().c_str());
  if (!error.empty()) {
    std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
