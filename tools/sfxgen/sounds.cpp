/*
 * Makes the whole set of sounds in memory, then encodes and writes them one by one. The order in
 * makeAllSounds is also the order of writing and of the returned paths. A failure stops the run at
 * that file, and files written earlier stay in the folder.
 */
#include "sounds.h"

#include <fstream>

#include "wav_writer.h"

namespace dc::sfx {

std::vector<Sound> makeAllSounds() {
  std::vector<Sound> all;
  all.push_back(makeTap());
  all.push_back(makeClick());
  all.push_back(makeWhoosh());
  all.push_back(makeCut());
  all.push_back(makeCoinLand());
  all.push_back(makeCoinPickup());
  all.push_back(makeDoor());
  all.push_back(makeExplosion());
  all.push_back(makeHit());
  all.push_back(makeSting());
  all.push_back(makeWin());
  all.push_back(makeFeverStart());
  all.push_back(makeFeverLoop());
  all.push_back(makeMusic());
  return all;
}

std::vector<std::uint8_t> wavBytes(const Sound& sound) {
  return encodeWav(sound.samples, sound.rate);
}

Sound oneShot(const char* name, Samples s, double peak, double fadeIn, double fadeOut) {
  // Scaling comes before the fades, so a peak inside a ramp ends up lower than `peak`.
  normalise(s, peak);
  fadeEnds(s, fadeIn, fadeOut);
  return Sound{name, kRate, false, toPcm16(s)};
}

std::vector<std::filesystem::path> writeAllSounds(const std::filesystem::path& dir,
                                                  std::string& error) {
  // `error` is left untouched on success, so the caller must pass it in empty to tell the outcomes
  // apart.
  std::vector<std::filesystem::path> written;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return written;
  }
  for (const Sound& sound : makeAllSounds()) {
    const std::filesystem::path file = dir / (sound.name + ".wav");
    const std::vector<std::uint8_t> bytes = wavBytes(sound);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Buffered bytes may fail only when flushed, so the check comes after that. A failed open or
    // write leaves the stream failed too, and this one test catches them all.
    if (!out.flush()) {
      error = "cannot write " + file.string();
      return written;
    }
    written.push_back(file);
  }
  return written;
}

}  // namespace dc::sfx
