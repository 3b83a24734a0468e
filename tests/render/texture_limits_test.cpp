// Images are decoded from what a model or the assets folder hands the
// renderer: the size a header claims is checked before any pixel is made.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/render_data/material.h"
#include "render/texture_cache.h"
#include "render_fixture.h"
#include "support/engine_fixture.h"

namespace dc::test {
namespace {

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A PNG signature and header chunk that claim `width` × `height`: 33 bytes,
// no pixel data at all.
std::vector<uint8_t> pngHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  putBigEndian(png, 13);
  png.insert(png.end(), {'I', 'H', 'D', 'R'});
  putBigEndian(png, width);
  putBigEndian(png, height);
  png.insert(png.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  putBigEndian(png, 0);                    // the CRC, which the decoder does not check
  return png;
}

TEST(TextureLimits, AnImageClaimingHugeSidesDrawsWhiteWithoutDecoding) {
  DC_REQUIRE_GL();
  std::vector<std::string> warnings;
  gl::TextureCache cache(DASHCUT_SOURCE_ASSETS,
                         [&](const std::string& w) { warnings.push_back(w); });
  auto texture = std::make_shared<Texture>();
  texture->name = "huge";
  texture->encoded = pngHeader(5000, 5000);
  EXPECT_EQ(cache.get(texture), cache.white());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "texture 'huge' cannot be decoded (5000 x 5000 pixels, over the limit of 4096 a "
            "side); drawn white");

  TempDir folder;
  const auto file = folder.path() / "huge.png";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(texture->encoded.data()),
             std::streamsize(texture->encoded.size()));
  gl::TextureCache files(folder.path(), [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(files.file("huge.png"), files.white());
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[1].find("image huge.png cannot be read (5000 x 5000 pixels"),
            std::string::npos)
      << warnings[1];
}

}  // namespace
}  // namespace dc::test
