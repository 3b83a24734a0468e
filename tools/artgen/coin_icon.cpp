/*
 * Draws the coin model into a small RGBA picture on the CPU. The triangles are turned, projected
 * without perspective and filled into a grid finer than the picture, with a depth test per sample.
 * A second pass averages each pixel's block of samples and gives the empty ones near the coin the
 * rim colour. It needs the finished grid, because the rim search looks at samples of neighbouring
 * pixels.
 */
#include "coin_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "models.h"
#include "palette.h"
#include "png_writer.h"

namespace dc::art {

namespace {

constexpr int kSamples = 4;  // per pixel along each side
// 4 by 4 samples make a pixel, so its alpha moves in steps of 1/16.
constexpr int kGrid = kCoinIconSize * kSamples;
constexpr float kRimPixels = 2.5f;  // the dark edge, as wide as the HUD text's outline
// The HUD text's outline colour, so icon and number sit together.
constexpr std::array<float, 3> kRim{0.04f, 0.05f, 0.09f};

// The colour is stored already lit. Depth counts only once hit is set.
struct Sample {
  float depth = -1e9f;
  Vec3 colour{0.0f};
  bool hit = false;
};

// Lit as the world lights the coin: from above, a little left and in front.
Vec3 shade(const Vec3& albedo, const Vec3& normal) {
  const Vec3 light = glm::normalize(Vec3(-0.45f, 0.7f, 0.55f));
  const float diffuse = std::max(0.0f, glm::dot(normal, light));
  // The factor runs from 0.7 in shade to 1.2 facing the light. The cap at 1 keeps bright colours
  // within a byte later: 0.9 * 1.2 = 1.08 becomes 1.
  return glm::min(albedo * (0.7f + 0.5f * diffuse), Vec3(1.0f));
}

}  // namespace

std::vector<std::uint8_t> renderCoinIcon() {
  const Asset coin = buildCoin();
  const std::vector<std::uint8_t> palette = paletteImage();
  auto albedo = [&](Vec2 uv) {
    // Nearest texel; the clamp is needed because a coordinate of exactly 1 would land one past the
    // last column.
    const int x = std::clamp(int(uv.x * kPaletteSize), 0, kPaletteSize - 1);
    const int y = std::clamp(int(uv.y * kPaletteSize), 0, kPaletteSize - 1);
    const std::size_t i = (std::size_t(y) * kPaletteSize + std::size_t(x)) * 3;
    return Vec3(palette[i], palette[i + 1], palette[i + 2]) / 255.0f;
  };

  // Turned so the rim shows below and to the right of the face.
  const Mat4 turn = glm::rotate(Mat4(1.0f), glm::radians(-18.0f), Vec3(0, 1, 0)) *
                    glm::rotate(Mat4(1.0f), glm::radians(22.0f), Vec3(1, 0, 0));
  // The coin's 0.22 m radius fills the picture but for the rim's margin.
  const float scale = (kGrid * 0.5f - (kRimPixels + 1.5f) * kSamples) / 0.225f;
  // Y is flipped because picture rows run downwards. Z stays in model units as the depth, larger
  // being nearer the viewer.
  auto toGrid = [&](const Vec3& p) {
    const Vec3 q = Vec3(turn * glm::vec4(p, 1.0f));
    return Vec3(kGrid * 0.5f + q.x * scale, kGrid * 0.5f - q.y * scale, q.z);
  };

  std::vector<Sample> grid(std::size_t(kGrid) * kGrid);
  for (const MeshPart& part : coin.meshes)
    for (std::size_t t = 0; t + 2 < part.vertices.size(); t += 3) {
      const Vertex* v = &part.vertices[t];
      const Vec3 a = toGrid(v[0].position), b = toGrid(v[1].position), c = toGrid(v[2].position);
      // The turn is a pure rotation, so it can be applied to normals as it is; w = 0 keeps
      // translation out. The first vertex's normal and uv speak for the whole flat triangle.
      const Vec3 normal = glm::normalize(Vec3(turn * glm::vec4(v[0].normal, 0.0f)));
      if (normal.z <= 0) continue;  // faces turned away
      const Vec3 colour = shade(albedo(v[0].uv), normal);
      const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      // Twice the signed area. A triangle seen edge-on has almost none, and the weights below
      // divide by it.
      if (std::abs(area) < 1e-6f) continue;
      const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
      const int x1 = std::min(kGrid - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
      const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
      const int y1 = std::min(kGrid - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const float px = float(x) + 0.5f, py = float(y) + 0.5f;
          // Each weight is the share of the area opposite its corner. Dividing by the signed area
          // makes the weights positive inside for either winding.
          const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
          const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
          const float wc = 1.0f - wa - wb;
          if (wa < 0 || wb < 0 || wc < 0) continue;
          const float depth = wa * a.z + wb * b.z + wc * c.z;
          Sample& s = grid[std::size_t(y) * kGrid + std::size_t(x)];
          // The nearest surface wins; at equal depth the one drawn first stays.
          if (s.hit && depth <= s.depth) continue;
          s = {depth, colour, true};
        }
    }

  // Down to pixels: the coin's colour and coverage, then the rim under it,
  // as far out as kRimPixels from any covered sample.
  std::vector<std::uint8_t> out(std::size_t(kCoinIconSize) * kCoinIconSize * 4, 0);
  // 2.5 pixels * 4 samples = 10 samples.
  const int reach = int(std::ceil(kRimPixels * kSamples));
  for (int y = 0; y < kCoinIconSize; ++y)
    for (int x = 0; x < kCoinIconSize; ++x) {
      Vec3 sum(0.0f);
      int covered = 0, rimmed = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const int gx = x * kSamples + sx, gy = y * kSamples + sy;
          const Sample& s = grid[std::size_t(gy) * kGrid + std::size_t(gx)];
          if (s.hit) {
            sum += s.colour;
            ++covered;
            continue;
          }
          bool near = false;
          // Steps of two try 11 * 11 = 121 offsets instead of 441, and the circle test below keeps
          // the rim's width even in all directions.
          for (int dy = -reach; dy <= reach && !near; dy += 2)
            for (int dx = -reach; dx <= reach && !near; dx += 2) {
              if (dx * dx + dy * dy > reach * reach) continue;
              const int nx = gx + dx, ny = gy + dy;
              near = nx >= 0 && ny >= 0 && nx < kGrid && ny < kGrid &&
                     grid[std::size_t(ny) * kGrid + std::size_t(nx)].hit;
            }
          rimmed += near;
        }
      const float total = kSamples * kSamples;
      const float alpha = float(covered + rimmed) / total;
      // Pixels with nothing in them stay transparent black, and the division below never meets
      // zero.
      if (alpha <= 0) continue;
      Vec3 colour(kRim[0], kRim[1], kRim[2]);
      // Averaged over the filled samples only, so edges do not darken; emptiness goes into alpha
      // alone. With 8 coin, 4 rim and 4 empty samples the colour is two thirds coin, and alpha is
      // 12/16, stored as 191.
      colour = (sum + colour * float(rimmed)) / float(covered + rimmed);
      std::uint8_t* p = &out[(std::size_t(y) * kCoinIconSize + std::size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::lround(colour[c] * 255.0f));
      p[3] = std::uint8_t(std::lround(alpha * 255.0f));
    }
  return out;
}

std::vector<std::uint8_t> coinIconPng() {
  return encodePngRgba(kCoinIconSize, kCoinIconSize, renderCoinIcon());
}

}  // namespace dc::art
