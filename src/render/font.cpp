#include "render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <array>
#include <fstream>
#include <iterator>

#include "render/edge_distance.h"

namespace dc {

namespace {

// Glyphs are baked at this pixel height; text of any size scales them.
constexpr float kBakeSize = 64;
constexpr int kAtlasSize = 1024;
// The widest outline the game draws is a fifth of the font size: 12.8
// pixels of the bake, and a pixel more for its antialiased edge.
constexpr float kDistanceRange = 14;
// Twice the range apart, a glyph grown by the range never reaches into the
// distances of its neighbour's.
constexpr int kGlyphPadding = 2 * int(kDistanceRange) + 1;

// ASCII, Latin-1, and the spaces a locale may group digits with.
struct Range {
  int first, count;
};
constexpr std::array<Range, 3> kRanges{{{32, 95}, {160, 96}, {0x2009, 1}}};
constexpr int kNarrowNoBreakSpace = 0x202F;
constexpr int kThinSpace = 0x2009;

// Decodes one UTF-8 character; malformed bytes read as '?'.
int nextCodepoint(std::string_view s, size_t& i) {
  const auto c = uint8_t(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return '?';
  int cp = c & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (uint8_t(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

struct Font::Baked {
  std::vector<uint8_t> file;
  std::array<std::vector<stbtt_packedchar>, kRanges.size()> chars;
};

std::filesystem::path findDefaultFont() {
  const char* candidates[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
  };
  std::error_code ec;
  for (const char* c : candidates)
    if (std::filesystem::exists(c, ec)) return c;
  // Any TrueType file of any installed package will do better than none.
  const std::filesystem::path root = "/usr/share/fonts";
  if (std::filesystem::is_directory(root, ec))
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().extension() == ".ttf") return it->path();
  return {};
}

Font::Font() : baked_(std::make_unique<Baked>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "font " + file.string() + " cannot be read";
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font);
  font->baked_->file.assign(std::istreambuf_iterator<char>(in), {});
  const unsigned char* data = font->baked_->file.data();
  stbtt_fontinfo info;
  if (font->baked_->file.empty() ||
      !stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
    *error = "font " + file.string() + " is not a TrueType font";
    return nullptr;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
  font->ascent_ = float(ascent) * scale;
  font->descent_ = -float(descent) * scale;

  font->atlasSize_ = kAtlasSize;
  font->atlas_.assign(size_t(kAtlasSize) * kAtlasSize, 0);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, font->atlas_.data(), kAtlasSize, kAtlasSize, 0, kGlyphPadding,
                       nullptr)) {
    *error = "font " + file.string() + ": no memory for the atlas";
    return nullptr;
  }
  stbtt_PackSetOversampling(&pack, 1, 1);
  std::array<stbtt_pack_range, kRanges.size()> ranges{};
  for (size_t r = 0; r < kRanges.size(); ++r) {
    font->baked_->chars[r].resize(size_t(kRanges[r].count));
    ranges[r].font_size = kBakeSize;
    ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
    ranges[r].num_chars = kRanges[r].count;
    ranges[r].chardata_for_range = font->baked_->chars[r].data();
  }
  stbtt_PackSetSkipMissingCodepoints(&pack, 1);
  const bool packed = stbtt_PackFontRanges(&pack, data, 0, ranges.data(), int(ranges.size()));
  stbtt_PackEnd(&pack);
  if (!packed) {
    *error = "font " + file.string() + ": its glyphs do not fit the atlas";
    return nullptr;
  }
  font->distances_ = edgeDistances(font->atlas_, kAtlasSize, kAtlasSize, kDistanceRange);
  return font;
}

float Font::layout(std::string_view text, float size, std::vector<Glyph>& out) const {
  const float k = size / kBakeSize;
  float x = 0, y = 0;  // in baked pixels, y down as stb works
  for (size_t i = 0; i < text.size();) {
    int cp = nextCodepoint(text, i);
    if (cp == kNarrowNoBreakSpace) cp = kThinSpace;
    const stbtt_packedchar* pc = nullptr;
    for (int attempt = 0; attempt < 2 && !pc; ++attempt) {
      for (size_t r = 0; r < kRanges.size(); ++r)
        if (cp >= kRanges[r].first && cp < kRanges[r].first + kRanges[r].count)
          pc = &baked_->chars[r][size_t(cp - kRanges[r].first)];
      cp = '?';
    }
    if (!pc) continue;
    const bool blank = pc->x1 <= pc->x0 || pc->y1 <= pc->y0;
    if (!blank) {
      Glyph g;
      g.min = Vec2(x + pc->xoff, -(y + pc->yoff2)) * k;
      g.max = Vec2(x + pc->xoff2, -(y + pc->yoff)) * k;
      const float inv = 1.0f / float(atlasSize_);
      g.uvMin = Vec2(float(pc->x0), float(pc->y1)) * inv;  // bottom-left of the glyph
      g.uvMax = Vec2(float(pc->x1), float(pc->y0)) * inv;
      out.push_back(g);
    }
    x += pc->xadvance;
  }
  return x * k;
}

float Font::distanceRange() {
  return kDistanceRange;
}

float Font::texelsPerUnit(float size) {
  return kBakeSize / size;
}

Font::Glyph Font::grown(const Glyph& g, float by, float size) const {
  const float uv = by * texelsPerUnit(size) / float(atlasSize_);
  Glyph out = g;
  out.min -= Vec2(by);
  out.max += Vec2(by);
  // The atlas's rows run top down: its bottom-left is the larger v.
  out.uvMin += Vec2(-uv, uv);
  out.uvMax += Vec2(uv, -uv);
  return out;
}

float Font::width(std::string_view text, float size) const {
  std::vector<Glyph> scratch;
  return layout(text, size, scratch);
}

}  // namespace dc
