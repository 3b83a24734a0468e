// The sound generator: the sounds committed in assets/sounds are its current
// output byte for byte, whatever build made them; together they keep to the
// budget; each one, read back by the game's reader, lasts what it should,
// never clips and starts and ends quietly, and the loops join without a
// step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "det_math.h"
#include "platform/audio/wav.h"
#include "sounds.h"

namespace dc::sfx {
namespace {

namespace fs = std::filesystem;

const fs::path kSounds = fs::path(DASHCUT_SOURCE_ASSETS) / "sounds";

std::vector<std::uint8_t> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SfxGen, CommittedSoundsAreTheGeneratorsCurrentOutput) {
  std::set<std::string> made;
  for (const Sound& sound : makeAllSounds()) {
    SCOPED_TRACE(sound.name);
    made.insert(sound.name + ".wav");
    const auto committed = readFile(kSounds / (sound.name + ".wav"));
    // Not EXPECT_EQ on the vectors: a difference would print every byte.
    EXPECT_TRUE(committed == wavBytes(sound))
        << "assets/sounds/" << sound.name
        << ".wav is not the generator's output: run build/release/sfxgen assets/sounds";
  }
  // No sound left behind by a recipe that is gone.
  for (const auto& entry : fs::directory_iterator(kSounds))
    EXPECT_TRUE(made.count(entry.path().filename().string()))
        << entry.path() << " is not made by the generator";
}

TEST(SfxGen, AllSoundsTogetherStayUnder400Kb) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(kSounds)) total += entry.file_size();
  EXPECT_LT(total, 400u * 1000u);
}

// The polynomials stand in for libm's sin and exp2: an error in one would
// detune or distort every sound while the byte check above stays green.
TEST(SfxGen, OwnSineAndPowerOfTwoMatchTheLibrary) {
  for (double turns = -3.0; turns <= 3.0; turns += 0.00137) {
    ASSERT_NEAR(sinTurns(turns), std::sin(2.0 * kPi * turns), 1e-10) << turns;
    ASSERT_NEAR(cosTurns(turns), std::cos(2.0 * kPi * turns), 1e-10) << turns;
  }
  for (double x = -20.0; x <= 20.0; x += 0.0371)
    ASSERT_NEAR(exp2Det(x) / std::exp2(x), 1.0, 1e-11) << x;
  EXPECT_NEAR(midiHz(60), 261.6255653, 1e-6);
}

struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
  bool loop;
};

const Expected kExpected[] = {
    {"tap", 0.03, 0.08, false},       {"click", 0.02, 0.06, false},
    {"whoosh", 0.2, 0.3, false},      {"cut", 0.15, 0.25, false},
    {"coin_land", 0.07, 0.13, false}, {"coin_pickup", 0.05, 0.08, false},
    {"door", 0.7, 0.9, false},        {"explosion", 0.8, 1.0, false},
    {"hit", 0.25, 0.35, false},       {"sting", 0.9, 1.1, false},
    {"win", 1.1, 1.3, false},         {"fever_start", 0.5, 0.7, false},
    {"fever_loop", 1.0, 2.0, true},   {"music", 2.0, 8.0, true},
};

TEST(SfxGen, EachSoundLastsItsLengthNeverClipsAndEndsQuietly) {
  ASSERT_EQ(makeAllSounds().size(), std::size(kExpected));
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    const auto bytes = readFile(kSounds / (std::string(e.name) + ".wav"));
    PcmSound sound;
    std::string error;
    ASSERT_TRUE(readWav(bytes, sound, &error)) << error;
    const auto& s = sound.samples;
    const double seconds = double(s.size()) / sound.sampleRate;
    EXPECT_GE(seconds, e.minSeconds);
    EXPECT_LE(seconds, e.maxSeconds);

    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_LE(peak, int(0.95 * 32767));
    // Not silent nor a whisper: every sound is scaled to a peak of its own.
    EXPECT_GE(peak, int(0.4 * 32767));

    if (e.loop) {
      // The join of the end to the start steps no more than the neighbours
      // on either side of it do: a tone that is not whole cycles in the
      // loop, or a note cut off at the end, jumps there.
      const size_t near = 32;
      int localStep = 0;
      for (size_t i = 1; i < near; ++i) {
        localStep = std::max(localStep, std::abs(int(s[i]) - int(s[i - 1])));
        const size_t j = s.size() - i;
        localStep = std::max(localStep, std::abs(int(s[j]) - int(s[j - 1])));
      }
      const int join = std::abs(int(s.front()) - int(s.back()));
      EXPECT_LE(join, localStep) << "the loop steps where it joins";
    } else {
      // Faded: the ends are at zero and the last millisecond is near it.
      EXPECT_LE(std::abs(int(s.front())), 33);
      EXPECT_LE(std::abs(int(s.back())), 33);
      const size_t ms = size_t(sound.sampleRate / 1000);
      int tail = 0;
      for (size_t i = s.size() - ms; i < s.size(); ++i) tail = std::max(tail, std::abs(int(s[i])));
      EXPECT_LE(tail, int(0.05 * 32767));
    }
  }
}

}  // namespace
}  // namespace dc::sfx
