// Every sound the game ships, by file stem, and the command's one job: make
// them all and write them into a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "signal.h"

namespace dc::sfx {

struct Sound {
  std::string name;  // the file is <name>.wav
  int rate = kRate;
  bool loop = false;  // made to repeat seamlessly: no fades at its ends
  std::vector<std::int16_t> samples;
};

// The recipes (effects.cpp: what a tap, a dash, a cut... sound like;
// jingles.cpp: the tunes and the fever loop).
Sound makeTap();
Sound makeClick();
Sound makeWhoosh();
Sound makeCut();
Sound makeCoinLand();
Sound makeCoinPickup();
Sound makeDoor();
Sound makeExplosion();
Sound makeHit();
Sound makeSting();
Sound makeWin();
Sound makeFeverStart();
Sound makeFeverLoop();
Sound makeMusic();

// In a fixed order.
std::vector<Sound> makeAllSounds();

// A sound's file bytes.
std::vector<std::uint8_t> wavBytes(const Sound& sound);

// Writes <dir>/<name>.wav for every sound. Returns the files written; on a
// failure returns what was written so far and sets `error`.
std::vector<std::filesystem::path> writeAllSounds(const std::filesystem::path& dir,
                                                  std::string& error);

// Finishes a one-shot: scaled to `peak`, with short fades at both ends.
Sound oneShot(const char* name, Samples s, double peak, double fadeIn = 0.002,
              double fadeOut = 0.008);

}  // namespace dc::sfx
