// Which parts of the sun's shadow map must be drawn again. The map is kept
// from frame to frame: while the sun's square and a caster stay as they were,
// what the caster left in the map is still right, so only the texels around
// casters that moved, changed, came or went are cleared and drawn again
// (with every caster that reaches them). An animated character is redrawn
// each frame; the obstacles, coins and doors around it are not.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/math.h"

namespace dc::gl {

// A rectangle of texels, [min, max).
struct TexelRect {
  glm::ivec2 min{0}, max{0};
  bool empty() const { return min.x >= max.x || min.y >= max.y; }
  bool overlaps(const TexelRect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  bool contains(const TexelRect& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && o.max.x <= max.x && o.max.y <= max.y;
  }
};

// What a caster leaves in the map: the same print, the same texels.
struct CasterPrint {
  const void* mesh = nullptr;
  uint64_t upload = 0;  // the mesh's contents
  uint32_t firstIndex = 0, indexCount = 0;
  Mat4 model{1};
  uint64_t pose = 0;  // the joints' matrices, for a skinned mesh
  TexelRect texels;   // every texel it may write
  size_t caster = 0;  // the caller's own index for it; not part of the print
};

// Hashes a skinned mesh's joint matrices into CasterPrint::pose.
uint64_t poseOf(const std::vector<Mat4>& joints);

class ShadowUpdates {
 public:
  struct Plan {
    // Clear and draw `area` whole (the sun's square moved, or the map is new).
    bool whole = true;
    TexelRect area;
    // Else these, each cleared and drawn with every caster that reaches it.
    std::vector<TexelRect> redraw;
  };

  // The next plan draws the whole map.
  void forget() { known_ = false; }
  // This frame's plan for `prints` (taken), seen through `light` in a map of
  // `size` texels square.
  const Plan& plan(const Mat4& light, int size, std::vector<CasterPrint>& prints);
  // The casters of the last plan.
  const std::vector<CasterPrint>& prints() const { return last_; }

 private:
  bool known_ = false;
  Mat4 light_{1};
  int size_ = 0;
  TexelRect cleared_;  // what the last whole draw cleared
  std::vector<CasterPrint> last_;
  Plan plan_;
};

}  // namespace dc::gl
