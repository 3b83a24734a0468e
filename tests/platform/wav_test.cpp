// The sound files' reader: what it accepts it reads sample for sample, and
// every malformed file it refuses with its own reason, never reading past
// the bytes it is given. The files are built here, byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio/wav.h"
#include "support/case_name.h"

namespace dc {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as RIFF stores its numbers; bits above the sixteenth are dropped. A sample of -2
// arrives as 0xFFFE and goes in as FE FF.
void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so that together with put16 the four bytes come out little-endian: 0x12345678
// becomes 78 56 34 12.
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// Takes exactly four characters and no terminator, so a shorter id has to be filled up with a
// space, as "fmt " is.
void putTag(Bytes& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// A chunk as a file holds it: id, size, body and the pad byte after an odd
// body. `declared` overrides the size field.
Bytes chunk(const char* id, const Bytes& body, bool pad = true, int64_t declared = -1) {
  Bytes c;
  putTag(c, id);
  // `declared` is wider than the field it fills, so that -1 can mean the real size while
  // 0xFFFFFFF0 still arrives as a positive number.
  put32(c, static_cast<uint32_t>(declared >= 0 ? declared : int64_t(body.size())));
  c.insert(c.end(), body.begin(), body.end());
  // The pad goes by the real body, not by `declared`, and the size field does not count it: a body
  // of three bytes gives a size of 3 and a chunk of 8 + 3 + 1 = 12 bytes.
  if (pad && body.size() % 2 == 1) c.push_back(0);
  return c;
}

// The 16-byte body of a plain format chunk. The defaults describe 16-bit PCM, so a case spoils a
// single property by changing a single argument.
Bytes fmtPcm(uint32_t channels, uint32_t rate, uint32_t bits = 16, uint32_t tag = 1,
             int align = -1) {
  Bytes b;
  put16(b, tag);
  put16(b, channels);
  put32(b, rate);
  // A negative `align` derives the frame size, 2 channels * 16 bits / 8 = 4 bytes. Any other value
  // is written as given and the byte rate follows it, so the mismatch lies between the align and
  // the channels and bits.
  const uint32_t blockAlign = align >= 0 ? uint32_t(align) : channels * bits / 8;
  put32(b, rate * blockAlign);
  put16(b, blockAlign);
  put16(b, bits);
  return b;
}

// WAVE_FORMAT_EXTENSIBLE with the sub-format GUID {sub}-0000-0010-8000-00aa00389b71.
Bytes fmtExtensible(uint32_t channels, uint32_t rate, uint32_t sub = 1, uint32_t cbSize = 22) {
  // The 16 common bytes come first, then 24 more: the cbSize field and the 22 bytes it normally
  // counts, 40 in all.
  Bytes b = fmtPcm(channels, rate, 16, 0xFFFE);
  // Only a claim: with 0 here the 22 bytes are still written, so the small cbSize case can be
  // refused only by a reader that looks at this field and not just at the chunk's length.
  put16(b, cbSize);
  put16(b, 16);                           // valid bits
  put32(b, channels == 2 ? 0x3u : 0x4u);  // speaker mask
  // The first four bytes of the GUID carry the format number, 1 for PCM and 3 for float as in the
  // plain tag; the fixed tail after them is the same for both.
  put32(b, sub);
  b.insert(b.end(), {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  return b;
}

Bytes pcm(std::initializer_list<int> samples) {
  Bytes b;
  for (int s : samples) put16(b, static_cast<uint16_t>(s));
  return b;
}

// RIFF/WAVE around `chunks`; `sizeDelta` makes the RIFF size field lie.
Bytes wav(std::initializer_list<Bytes> chunks, int64_t sizeDelta = 0) {
  Bytes body;
  putTag(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes file;
  putTag(file, "RIFF");
  // Counts "WAVE" and the chunks, but not "RIFF" or the field itself. A plain mono fmt chunk with
  // kMono gives 4 + 24 + 16 = 44, in a file of 52 bytes.
  put32(file, static_cast<uint32_t>(int64_t(body.size()) + sizeDelta));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Holds both ends of the 16-bit range and a small negative, so a lost sign or a swapped byte
// shows. It has to stay above kGood, which copies it while the constants are initialised in order
// of definition.
const Bytes kMono = pcm({1, -2, 32767, -32768});
const std::vector<int16_t> kMonoRead{1, -2, 32767, -32768};

// `samples` is what the reader must hand back, one value a frame even when the file is stereo.
struct GoodCase {
  const char* what;
  Bytes file;
  int rate;
  std::vector<int16_t> samples;
};

class WavReads : public testing::TestWithParam<GoodCase> {};

TEST_P(WavReads, EverySampleAtItsRate) {
  const GoodCase& c = GetParam();
  PcmSound sound;
  std::string error;
  // Asserted, not expected: after a refusal there is no sound to compare, and the reader's reason
  // is the useful output.
  ASSERT_TRUE(readWav(c.file, sound, &error)) << error;
  EXPECT_EQ(sound.sampleRate, c.rate);
  EXPECT_EQ(sound.samples, c.samples);
}

Bytes sixtySeconds() {
  // Exactly at the limit, which is still accepted: mono at two bytes a sample, and at 8000 Hz, the
  // lowest rate allowed, so the file stays as small as it can.
  Bytes data(size_t(kMaxSoundSeconds) * 8000 * 2, 0);
  return wav({chunk("fmt ", fmtPcm(1, 8000)), chunk("data", data)});
}

// Both ends of the rate range, 8000 and 96000, are among the accepted files. Where fmt and data
// come twice, the second fmt is 8-bit stereo, which would be refused if it were the one used. In
// the stereo case 100 and 201 give 150, -3 and -4 give -3, and 32767 with -32768 gives 0; the pair
// of 32767s sums to 65534, so the sum needs more than 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavReads,
    testing::Values(
        GoodCase{"plain mono", wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", kMono)}),
                 22050, kMonoRead},
        GoodCase{"LIST and an unknown chunk skipped",
                 wav({chunk("LIST", Bytes(26, 'x')), chunk("fmt ", fmtPcm(1, 44100)),
                      chunk("junk", Bytes(4, 0)), chunk("data", kMono)}),
                 44100, kMonoRead},
        GoodCase{"odd chunk padded",
                 wav({chunk("fmt ", fmtPcm(1, 8000)), chunk("note", Bytes(3, 0xFF)),
                      chunk("data", kMono)}),
                 8000, kMonoRead},
        GoodCase{"last odd chunk without its pad",
                 wav({chunk("fmt ", fmtPcm(1, 96000)), chunk("data", kMono),
                      chunk("note", Bytes(5, 'n'), false)}),
                 96000, kMonoRead},
        GoodCase{"data before fmt", wav({chunk("data", kMono), chunk("fmt ", fmtPcm(1, 22050))}),
                 22050, kMonoRead},
        GoodCase{"first fmt and data count",
                 wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", kMono),
                      chunk("fmt ", fmtPcm(2, 8000, 8)), chunk("data", pcm({5}))}),
                 22050, kMonoRead},
        GoodCase{"fmt with cbSize", [] {
                   Bytes f = fmtPcm(1, 22050);
                   // An extension size of zero makes the chunk 18 bytes, which a reader insisting
                   // on exactly 16 would turn away.
                   put16(f, 0);
                   return wav({chunk("fmt ", f), chunk("data", kMono)});
                 }(),
                 22050, kMonoRead},
        GoodCase{"extensible PCM", wav({chunk("fmt ", fmtExtensible(1, 48000)), chunk("data", kMono)}),
                 48000, kMonoRead},
        // Each frame is the mean of its two samples, rounded towards zero.
        GoodCase{"stereo mixed down",
                 wav({chunk("fmt ", fmtPcm(2, 22050)),
                      chunk("data", pcm({100, 201, -3, -4, 32767, 32767, -32768, -32768,
                                         32767, -32768}))}),
                 22050, {150, -3, 32767, -32768, 0}},
        GoodCase{"extensible stereo",
                 wav({chunk("fmt ", fmtExtensible(2, 22050)), chunk("data", pcm({10, 20}))}),
                 22050, {15}},
        GoodCase{"bytes after the RIFF chunk ignored", [] {
                   Bytes f = wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", kMono)});
                   // Added after wav() has written the RIFF size, so the field still says 44 and
                   // the five extra bytes lie outside the chunk.
                   f.insert(f.end(), {'t', 'r', 'a', 'i', 'l'});
                   return f;
                 }(),
                 22050, kMonoRead},
        GoodCase{"sixty seconds", sixtySeconds(), 8000,
                 std::vector<int16_t>(size_t(kMaxSoundSeconds) * 8000, 0)}),
    test::caseName);

// `reason` is looked for inside the error, so a case can give just the words or numbers that tell
// its cause from the others.
struct BadCase {
  const char* what;
  Bytes file;
  const char* reason;  // a part of the one-line error
};

class WavRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(WavRefuses, WithItsReasonAndLeavesTheSoundAlone) {
  const BadCase& c = GetParam();
  // Values no case would produce: any write to the sound before the refusal changes the rate or
  // the lone sample and is caught below.
  PcmSound sound{1234, {7}};
  std::string error;
  EXPECT_FALSE(readWav(c.file, sound, &error));
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(sound.sampleRate, 1234);
  EXPECT_EQ(sound.samples, std::vector<int16_t>{7});
  // And without a place for the reason.
  EXPECT_FALSE(readWav(c.file, sound, nullptr));
}

// `drop` must not exceed the size, or the unsigned subtraction wraps to a huge length. The bytes
// are taken by value, so kGood stays whole for the other cases.
Bytes truncated(Bytes b, size_t drop) {
  b.resize(b.size() - drop);
  return b;
}

Bytes overSixtySeconds() {
  // One sample past the limit, the nearest refusal to the longest file accepted above.
  Bytes data((size_t(kMaxSoundSeconds) * 8000 + 1) * 2, 0);
  return wav({chunk("fmt ", fmtPcm(1, 8000)), chunk("data", data)});
}

// Its layout gives the offsets in the expected errors: 12 bytes of RIFF header, fmt at 12, data at
// 36, end at 52.
const Bytes kGood = wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", kMono)});

// Where the cut is made decides the reason. Dropping two bytes from the finished file breaks the
// RIFF size, 44 bytes in a file of 50; dropping them from the data chunk before wav() wraps it
// leaves the RIFF size right, and the data chunk's own 8 bytes run past the end. The header-only
// case keeps 11 bytes, one short of the 12 that name the file. The declared size 0xFFFFFFF0 would
// wrap in 32-bit sums: 44 + 4294967280 comes to 28, which looks as if it fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavRefuses,
    testing::Values(
        BadCase{"empty", {}, "not a RIFF/WAVE file"},
        BadCase{"header only", truncated(kGood, kGood.size() - 11), "not a RIFF/WAVE file"},
        BadCase{"not WAVE",
                [] {
                  Bytes b = kGood;
                  // Byte 8 is the first after the tag and the size field, so "WAVE" becomes "AAVE"
                  // and the rest stays valid.
                  b[8] = 'A';
                  return b;
                }(),
                "not a RIFF/WAVE file"},
        BadCase{"big-endian RIFX",
                [] {
                  Bytes b = kGood;
                  b[3] = 'X';
                  return b;
                }(),
                "not a RIFF/WAVE file"},
        BadCase{"truncated file", truncated(kGood, 2),
                "RIFF chunk of 44 bytes runs past the 50-byte file"},
        BadCase{"truncated data",
                wav({chunk("fmt ", fmtPcm(1, 22050)), truncated(chunk("data", kMono), 2)}),
                "'data' chunk of 8 bytes at byte 36 runs past the end"},
        BadCase{"huge declared data",
                wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", kMono, true, 0xFFFFFFF0)}),
                "'data' chunk of 4294967280 bytes"},
        BadCase{"huge declared RIFF",
                wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", kMono)}, 0xFFFFFF00),
                "runs past the"},
        BadCase{"huge chunk of an unprintable id",
                wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("\x01\x02zz", {}, true, 0x7FFFFFFF)}),
                "0x01027a7a chunk"},
        BadCase{"chunk header cut short",
                wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", kMono), Bytes{'L', 'I'}}),
                "chunk header cut short at byte 52"},
        BadCase{"no fmt", wav({chunk("data", kMono)}), "no 'fmt ' chunk"},
        BadCase{"no data", wav({chunk("fmt ", fmtPcm(1, 22050))}), "no 'data' chunk"},
        BadCase{"fmt too short", wav({chunk("fmt ", Bytes(14, 1)), chunk("data", kMono)}),
                "'fmt ' chunk of 14 bytes, under 16"},
        BadCase{"float samples",
                wav({chunk("fmt ", fmtPcm(1, 22050, 32, 3)), chunk("data", kMono)}),
                "format 3 is not PCM"},
        BadCase{"extensible float",
                wav({chunk("fmt ", fmtExtensible(1, 22050, 3)), chunk("data", kMono)}),
                "sub-format other than PCM"},
        BadCase{"extensible cut short",
                wav({chunk("fmt ", truncated(fmtExtensible(1, 22050), 2)), chunk("data", kMono)}),
                "too short for its sub-format"},
        BadCase{"extensible with a small cbSize",
                wav({chunk("fmt ", fmtExtensible(1, 22050, 1, 0)), chunk("data", kMono)}),
                "too short for its sub-format"},
        BadCase{"8-bit", wav({chunk("fmt ", fmtPcm(1, 22050, 8)), chunk("data", kMono)}),
                "8 bits a sample"},
        BadCase{"24-bit", wav({chunk("fmt ", fmtPcm(1, 22050, 24)), chunk("data", pcm({1, 2, 3}))}),
                "24 bits a sample"},
        BadCase{"no channels", wav({chunk("fmt ", fmtPcm(0, 22050)), chunk("data", kMono)}),
                "0 channels"},
        BadCase{"three channels",
                wav({chunk("fmt ", fmtPcm(3, 22050)), chunk("data", pcm({1, 2, 3}))}),
                "3 channels"},
        BadCase{"rate too low", wav({chunk("fmt ", fmtPcm(1, 7999)), chunk("data", kMono)}),
                "sample rate 7999 Hz outside 8000..96000"},
        BadCase{"rate too high", wav({chunk("fmt ", fmtPcm(1, 96001)), chunk("data", kMono)}),
                "sample rate 96001 Hz"},
        BadCase{"block align off",
                wav({chunk("fmt ", fmtPcm(2, 22050, 16, 1, 2)), chunk("data", kMono)}),
                "block align 2"},
        BadCase{"half a frame",
                wav({chunk("fmt ", fmtPcm(2, 22050)), chunk("data", pcm({1, 2, 3}))}),
                "'data' chunk of 6 bytes is not a whole number of 4-byte frames"},
        BadCase{"odd data", wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", Bytes(3, 0))}),
                "not a whole number"},
        BadCase{"empty data", wav({chunk("fmt ", fmtPcm(1, 22050)), chunk("data", {})}),
                "holds no samples"},
        BadCase{"over sixty seconds", overSixtySeconds(), "more than 60 s of samples"}),
    test::caseName);

}  // namespace
}  // namespace dc
