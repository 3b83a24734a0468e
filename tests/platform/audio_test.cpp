// The audio service on its own: the voice pool and its limits, sounds
// owned by scenes, hostile sound files, outputs that cannot be opened or go
// away, the on/off setting, and (through OpenAL Soft's loopback device) a
// played sound reaching the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/null_audio_device.h"
#include "platform/audio/openal_device.h"
#include "platform/audio/wav.h"
#include "platform/storage/settings.h"
#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace dc::test {
namespace {

// A 16-bit mono WAVE file of `seconds` of a sine at `hz` (0 Hz: silence).
std::string wavBytes(double seconds, double hz = 440, double amplitude = 0.5, int rate = 22050) {
  // The cast drops a fraction of a sample: 0.2 s at 22050 Hz gives 4410 samples, or 8820 bytes of
  // data.
  std::vector<int16_t> samples(size_t(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
  // Writes the lowest byte first, as WAVE wants, whatever the machine's own byte order. 22050 is
  // 0x5622, so in four bytes it becomes 22 56 00 00.
  auto le = [](std::string& out, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out += char((v >> (8 * b)) & 0xFF);
  };
  std::string data;
  for (int16_t s : samples) le(data, uint16_t(s), 2);
  std::string out = "RIFF";
  // The size leaves out the first 8 bytes of the file. The 36 are the rest of the header: 4 for
  // "WAVE", 24 for the format chunk and 8 for the data chunk's name and length.
  le(out, uint32_t(36 + data.size()), 4);
  out += "WAVEfmt ";
  le(out, 16, 4);
  le(out, 1, 2);  // PCM
  le(out, 1, 2);  // mono
  le(out, uint32_t(rate), 4);
  // Bytes per second, then bytes per frame and bits per sample. With one channel of two bytes they
  // must agree as rate * 2, 2 and 16.
  le(out, uint32_t(rate * 2), 4);
  le(out, 2, 2);
  le(out, 16, 2);
  out += "data";
  le(out, uint32_t(data.size()), 4);
  return out + data;
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
size_t logLines(const std::string& trace, const std::string& part) {
  size_t n = 0;
  for (const std::string& line : linesWith(trace, R"("kind":"log")"))
    n += line.find(part) != std::string::npos;
  return n;
}

struct AudioFixture : EngineFixture {
  Audio& audio = engine.audio();
  std::filesystem::path sounds = dir.path() / "sounds";
  // The third value is the sound's own voice limit, with 0 for none. The fourth makes it loop, and
  // the fifth lets it play on when its scene's sounds are stopped.
  static constexpr SoundEntry kEntries[] = {
      {"blip", AudioGroup::effects, 3, false, false, 1},
      {"free", AudioGroup::effects, 0, false, false, 1},
      {"loop", AudioGroup::music, 0, true, false, 1},
      {"jingle", AudioGroup::music, 1, false, true, 1},
  };
  // Only writes the files. Loading is a separate call, so that a test can replace one of them
  // first.
  AudioFixture() {
    std::filesystem::create_directories(sounds);
    writeFile(sounds / "blip.wav", wavBytes(0.2));
    writeFile(sounds / "free.wav", wavBytes(0.5));
    writeFile(sounds / "loop.wav", wavBytes(0.1));
    writeFile(sounds / "jingle.wav", wavBytes(1));
  }
  void load() { audio.loadSounds(sounds, kEntries); }
  Audio::SoundId id(const char* name) { return audio.find(name); }
};

TEST(Audio, AVoiceLimitAndAFullPoolTakeTheOldestVoiceButNeverALoop) {
  AudioFixture f;
  f.load();
  // Only the address matters: it is the owner's identity, and the value is not used.
  const int owner = 0;
  std::vector<Voice> blips;
  for (int i = 0; i < 10; ++i) blips.push_back(f.audio.play(f.id("blip"), &owner));
  const auto playing = [&f](const std::vector<Voice>& voices) {
    return std::count_if(voices.begin(), voices.end(),
                         [&f](Voice v) { return f.audio.playing(v); });
  };
  EXPECT_EQ(playing(blips), 3);
  for (size_t i = 7; i < 10; ++i) EXPECT_TRUE(f.audio.playing(blips[i])) << "the newest play on";

  const Voice loop = f.audio.play(f.id("loop"), &owner);
  std::vector<Voice> frees;
  // The loop is older than all of these. Together with three blips they ask for 44 voices, so a
  // plain oldest-first rule would take the loop's voice as well.
  for (int i = 0; i < 40; ++i) frees.push_back(f.audio.play(f.id("free"), &owner));
  EXPECT_TRUE(f.audio.playing(loop));
  EXPECT_EQ(playing(blips) + playing(frees) + 1, Audio::kVoices);
  EXPECT_TRUE(f.audio.playing(frees.back()));
  // Each play starts on the device, including those that had to take a voice from another sound.
  EXPECT_EQ(f.audio.device().started(), 10 + 1 + 40);
}

TEST(Audio, SoundsEndWithTheirLengthOrTheirSceneExceptTheJingles) {
  AudioFixture f;
  f.load();
  // Two variables give two addresses, and so two owners, although their values are equal.
  const int level = 0, next = 0;
  const Voice blip = f.audio.play(f.id("blip"), &level);
  const Voice loop = f.audio.play(f.id("loop"), &level);
  const Voice jingle = f.audio.play(f.id("jingle"), &level);
  const Voice other = f.audio.play(f.id("free"), &next);
  // Past the 0.2 s of "blip" but short of the 0.5 s of "free". The loop's file lasts only 0.1 s,
  // so it has already come round.
  f.audio.update(0.25);
  EXPECT_FALSE(f.audio.playing(blip)) << "0.2 s long";
  EXPECT_TRUE(f.audio.playing(loop));
  f.audio.stopOwnedBy(&level);
  EXPECT_FALSE(f.audio.playing(loop));
  EXPECT_TRUE(f.audio.playing(jingle));
  EXPECT_TRUE(f.audio.playing(other));
  // Brings the total to 1.25 s, more than the jingle's one second.
  f.audio.update(1);
  EXPECT_FALSE(f.audio.playing(jingle));
  // A stale handle never stops the sound that took its voice later.
  const Voice taker = f.audio.play(f.id("loop"), &next);
  f.audio.stop(loop);
  EXPECT_TRUE(f.audio.playing(taker));
}

TEST(Audio, ABadSoundFileIsOneLogLineAndThatSoundPlaysSilent) {
  // Empty bytes mean that no file is written. The one cut short keeps its 44-byte header and 16
  // bytes of data, while the header still announces 22050.
  const struct {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"missing", "", "no such file"},
      {"not a wave", "hello, this is no sound", "not a RIFF/WAVE file"},
      {"cut short", wavBytes(0.5).substr(0, 60), "runs past"},
      {"two channels in one-sample frames",
       [] {
         std::string b = wavBytes(0.1);
         b[22] = 2;  // two channels, but the frames still one sample wide
         return b;
       }(),
       "block align"},
      {"8-bit",
       [] {
         std::string b = wavBytes(0.1);
         // Byte 34 holds the low byte of the bits per sample, as byte 22 holds that of the channel
         // count.
         b[34] = 8;
         return b;
       }(),
       "only 16-bit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AudioFixture f;
    std::filesystem::remove(f.sounds / "blip.wav");
    if (!c.bytes.empty()) writeFile(f.sounds / "blip.wav", c.bytes);
    f.load();
    // Together the two counts say that the single line logged is the one giving this case's
    // reason.
    EXPECT_EQ(logLines(f.trace(), "audio: "), 1u) << f.trace();
    EXPECT_EQ(logLines(f.trace(), c.says), 1u) << f.trace();
    const int owner = 0;
    f.audio.play(f.id("blip"), &owner);
    f.audio.play(f.id("free"), &owner);
    // Both plays are traced, the silent one too, so the trace does not depend on the sound files
    // being good.
    EXPECT_EQ(linesWith(f.trace(), R"("kind":"sound")").size(), 2u);
    EXPECT_EQ(f.audio.device().started(), 1) << "only the good sound";
  }
}

TEST(Audio, TheWaveReaderSkipsOtherChunksAndKeepsTheSamples) {
  std::string bytes = wavBytes(0.01, 440, 0.5, 8000);
  // A LIST chunk of odd size (padded) between the format and the data.
  const std::string list = std::string("LIST") + char(3) + '\0' + '\0' + '\0' + "abc" + '\0';
  // Offset 36 is where the data chunk begins, after the 12-byte RIFF header and the 24-byte format
  // chunk.
  bytes.insert(36, list);
  // The size in the header has to grow with the inserted chunk: 44 + 160 + 12 bytes make 216, so
  // it becomes 208.
  const uint32_t riffSize = uint32_t(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[size_t(4 + i)] = char((riffSize >> (8 * i)) & 0xff);
  PcmSound pcm;
  std::string error;
  ASSERT_TRUE(readWav({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, pcm, &error))
      << error;
  EXPECT_EQ(pcm.sampleRate, 8000);
  // 0.01 s at 8000 Hz. Bytes of the LIST chunk taken for sound would change this count or the
  // values below.
  ASSERT_EQ(pcm.samples.size(), 80u);
  EXPECT_EQ(pcm.samples[0], 0);
  EXPECT_EQ(pcm.samples[2],
            int16_t(std::lround(0.5 * 32767 * std::sin(2 * M_PI * 440 * 2 / 8000))));
}

// A lying device: plays, then goes away (unplugged, the sound server gone).
class VanishingDevice : public NullAudioDevice {
 public:
  // The test sets this after sounds have started; lost() then reports it the next time it is
  // asked.
  bool gone = false;
  bool lost() override { return gone; }
};

TEST(Audio, AnOutputThatCannotOpenOrGoesAwayLeavesTheGameSilentWithOneLine) {
  AudioFixture f;
  f.load();
  EXPECT_FALSE(f.audio.openOutput("no such output device"));
  EXPECT_EQ(logLines(f.trace(), "the game plays silent"), 1u);
  const int owner = 0;
  f.audio.play(f.id("blip"), &owner);
  EXPECT_EQ(f.audio.device().started(), 1) << "the null device stands in";

  auto device = std::make_unique<VanishingDevice>();
  // Taken before the pointer is moved, because useDevice() takes ownership. It is not used again
  // once the device has gone, since the audio may then have dropped it.
  VanishingDevice& vanishing = *device;
  f.audio.useDevice(std::move(device));
  f.audio.play(f.id("loop"), &owner);
  EXPECT_EQ(vanishing.started(), 1);
  vanishing.gone = true;
  f.frames(3);  // the scene's frames keep the audio's time
  f.audio.update(1.0 / 60);
  // Time is moved on several times after the loss, but it is logged once.
  EXPECT_EQ(logLines(f.trace(), "the output device was lost"), 1u);
  const Voice after = f.audio.play(f.id("blip"), &owner);
  EXPECT_EQ(linesWith(f.trace(), R"("kind":"sound")").size(), 3u);
  EXPECT_TRUE(f.audio.playing(after));
}

TEST(Audio, TheSoundSettingIsOneOrZeroAndAnythingElseIsOnWithOneLine) {
  const struct {
    // Absent is kept apart from a stored 0: the first means sound on, the second off.
    std::optional<int32_t> stored;
    bool on;
    size_t logged;
  } cases[] = {{std::nullopt, true, 0}, {1, true, 0}, {0, false, 0}, {7, true, 1}, {-1, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    AudioFixture f;
    f.load();
    if (c.stored) f.engine.settings().setInt("Sound", *c.stored);
    const int owner = 0;
    // Three plays, so that an odd value which was logged for each play would show as three lines
    // instead of one.
    for (int i = 0; i < 3; ++i) f.audio.play(f.id("free"), &owner);
    EXPECT_EQ(f.audio.device().started(), c.on ? 3 : 0);
    EXPECT_EQ(linesWith(f.trace(), R"("muted":true)").size(), c.on ? 0u : 3u);
    EXPECT_EQ(logLines(f.trace(), "neither 0 nor 1"), c.logged);
  }
}

// OpenAL Soft's loopback device mixes into memory: what a played sound
// gives, with no sound card. Ranges only: a user's OpenAL configuration may
// change the mix.
TEST(Audio, APlayedSoundReachesTheLoopbackMix) {
  AudioFixture f;
  f.load();
  std::string error;
  auto device = OpenAlDevice::openLoopback(44100, Audio::kVoices, &error);
  ASSERT_TRUE(device) << error;
  OpenAlDevice& loopback = *device;
  f.audio.useDevice(std::move(device));
  // 4410 frames of two channels, a tenth of a second at 44100 Hz.
  std::vector<int16_t> mix(2 * 4410);
  const auto measure = [&mix] {
    double peak = 0, sum = 0;
    for (int16_t s : mix) {
      // Converted to double before abs(), so -32768, which has no positive int16_t, is measured
      // correctly.
      peak = std::max(peak, std::abs(double(s)));
      sum += double(s) * s;
    }
    return std::pair(peak / 32768, std::sqrt(sum / double(mix.size())) / 32768);
  };

  loopback.render(mix.data(), 4410);
  // Silence, but for OpenAL Soft's dither in the lowest bit.
  EXPECT_LT(measure().first, 1e-3) << "nothing plays yet";
  const int owner = 0;
  // This sound lasts 0.5 s and the three renders that follow take 0.3 s. It is still playing when
  // the gain is checked, so the silence there is not just its end.
  const Voice blip = f.audio.play(f.id("free"), &owner);
  loopback.render(mix.data(), 4410);
  const auto [peak, rms] = measure();
  EXPECT_GT(peak, 0.1);
  EXPECT_LT(peak, 1.0);
  EXPECT_GT(rms, 0.05);

  // The master gain reaches the voice that is playing.
  f.audio.setMasterGain(0);
  loopback.render(mix.data(), 4410);  // the change fades in over this one
  loopback.render(mix.data(), 4410);
  EXPECT_LT(measure().first, 1e-3);
  f.audio.stop(blip);

  // Sound off: the play is traced, the mix stays silent.
  f.audio.setMasterGain(1);
  f.engine.settings().setInt("Sound", 0);
  f.audio.play(f.id("free"), &owner);
  loopback.render(mix.data(), 4410);
  EXPECT_LT(measure().first, 1e-3);
}

}  // namespace
}  // namespace dc::test
