/*
 * Compares this frame's casters with the last frame's and turns the differences into a plan:
 * either one area to clear and draw whole, or a short list of rectangles. Both lists are kept in
 * the same sorted order, so one walk over the two finds what came, went or changed. The prints
 * taken in become the reference for the next call, so each plan describes the step from the
 * previous plan's map and has to be drawn before the next is asked for.
 */
#include "render/shadow_updates.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "render/renderer_settings.h"

namespace dc::gl {

namespace {

// A strict order over what makes a print; texels and the caller's index take no part. Matrices are
// compared by bytes, so any changed bit makes a different print.
bool before(const CasterPrint& a, const CasterPrint& b) {
  const auto key = [](const CasterPrint& p) {
    return std::tuple(reinterpret_cast<uintptr_t>(p.mesh), p.upload, p.firstIndex, p.indexCount,
                      p.pose);
  };
  if (key(a) != key(b)) return key(a) < key(b);
  return std::memcmp(&a.model, &b.model, sizeof(Mat4)) < 0;
}

TexelRect unite(const TexelRect& a, const TexelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace

// FNV-1a over the matrices' bytes: the same joints give the same pose, and an empty list gives the
// starting constant.
uint64_t poseOf(const std::vector<Mat4>& joints) {
  uint64_t h = 1469598103934665603ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(joints.data());
  for (size_t i = 0; i < joints.size() * sizeof(Mat4); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

const ShadowUpdates::Plan& ShadowUpdates::plan(const Mat4& light, int size,
                                               std::vector<CasterPrint>& prints) {
  std::sort(prints.begin(), prints.end(), before);
  TexelRect all;
  for (const CasterPrint& p : prints) all = unite(all, p.texels);
  plan_.redraw.clear();
  // A caster reaching outside the area last cleared whole also forces a whole draw.
  plan_.whole = !known_ || size != size_ || std::memcmp(&light, &light_, sizeof(Mat4)) != 0 ||
                (!all.empty() && !cleared_.contains(all));
  if (!plan_.whole) {
    // What was and is no more, and what is and was not: both places change.
    auto add = [&](const CasterPrint& p) {
      if (!p.texels.empty()) plan_.redraw.push_back(p.texels);
    };
    size_t i = 0, j = 0;
    while (i < last_.size() || j < prints.size()) {
      if (j == prints.size() || (i < last_.size() && before(last_[i], prints[j]))) {
        add(last_[i++]);
      } else if (i == last_.size() || before(prints[j], last_[i])) {
        add(prints[j++]);
      } else {
        // The same print in both frames: its texels stay as they are.
        ++i, ++j;
      }
    }
    // Overlapping rectangles are drawn as one when that covers no more than
    // both apart: a caster reaching both is then drawn once.
    auto area = [](const TexelRect& r) {
      return int64_t(r.max.x - r.min.x) * int64_t(r.max.y - r.min.y);
    };
    // Each merge can make another possible, so the search starts over. Two 10 by 10 squares
    // shifted by 2 along x unite into 120 texels, under 200, and merge; shifted by 8 both ways
    // they would cover 324 and stay apart.
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t a = 0; a < plan_.redraw.size() && !merged; ++a)
        for (size_t b = a + 1; b < plan_.redraw.size(); ++b) {
          const TexelRect both = unite(plan_.redraw[a], plan_.redraw[b]);
          if (plan_.redraw[a].overlaps(plan_.redraw[b]) &&
              area(both) <= area(plan_.redraw[a]) + area(plan_.redraw[b])) {
            plan_.redraw[a] = both;
            plan_.redraw.erase(plan_.redraw.begin() + ptrdiff_t(b));
            merged = true;
            break;
          }
        }
    }
    if (plan_.redraw.size() > size_t(RendererSettings::kMostShadowRedraws)) plan_.whole = true;
  }
  if (plan_.whole) {
    plan_.redraw.clear();
    // The slack lets casters move a little past today's bounds before another whole draw is
    // needed.
    const int slack = RendererSettings::kShadowSlackTexels;
    plan_.area = all.empty() ? all
                             : TexelRect{glm::max(all.min - slack, glm::ivec2(0)),
                                         glm::min(all.max + slack, glm::ivec2(size))};
    cleared_ = plan_.area;
  }
  known_ = true;
  light_ = light;
  size_ = size;
  // The caller gets the previous frame's prints back in its vector, not its own.
  last_.swap(prints);
  return plan_;
}

}  // namespace dc::gl
