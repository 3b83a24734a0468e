/*
 * Computes a white square image whose alpha falls with distance from the centre, and uploads it
 * with mipmaps and clamped edges.
 */
#include "render/soft_dot.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "render/renderer_settings.h"
#include "render/texture_cache.h"

namespace dc::gl {

Texture makeSoftDot() {
  constexpr int kSize = RendererSettings::kDotSize;
  std::vector<uint8_t> dot(kSize * kSize * 4, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Texel centres map to -1..1: of 4 texels, x = 0 gives -0.75 and x = 3 gives 0.75, so the
      // dot is symmetric.
      const float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = glm::clamp(1.0f - d, 0.0f, 1.0f);
      dot[size_t(y * kSize + x) * 4 + 3] =
          uint8_t(255.0f * glm::smoothstep(0.0f, RendererSettings::kDotSoftness, a));
    }
  return uploadRgba(kSize, kSize, dot.data(), false, false, true);
}

}  // namespace dc::gl
