#include "render/shadow_receivers.h"

#include <algorithm>

#include "render/gpu_mesh.h"
#include "render/mesh_programs.h"
#include "render/sun_texels.h"

namespace dc::gl {

namespace {

using S = RendererSettings;

// Whether no print covers any of `under`.
struct SunlitTest {
  const std::vector<CasterPrint>& prints;
  bool shadows;

  bool operator()(const TexelRect& under) const {
    return !shadows || std::none_of(prints.begin(), prints.end(),
                                    [&](const CasterPrint& p) { return p.texels.overlaps(under); });
  }
};

// Splits the opaque part at `i`, drawn by quarters, into runs of
// neighbouring quarters that are sunlit alike: the first run takes the
// part's place, the others go to the end of the list.
void markQuarters(std::vector<MeshItem>& opaque, size_t i, const SunTexels& texels,
                  const SunlitTest& sunlit) {
  const MeshItem whole = opaque[i];
  size_t run = i;       // the run being grown
  bool placed = false;  // the first run has taken the part's place
  for (const IndexCell& cell : *whole.cells) {
    const bool lit = sunlit(texels.under(cell.lo, cell.hi, whole.model, S::kReceiverMarginTexels));
    SubMesh& range = opaque[run].range;
    if (placed && opaque[run].sunlit == lit &&
        range.firstIndex + range.indexCount == cell.firstIndex) {
      range.indexCount += cell.indexCount;
      continue;
    }
    MeshItem next = whole;
    next.range = {cell.firstIndex, cell.indexCount};
    next.sunlit = lit;
    if (!placed) {
      opaque[i] = next;
      placed = true;
    } else {
      opaque.push_back(next);
      run = opaque.size() - 1;
    }
  }
}

}  // namespace

void markSunlit(DrawList& list, const std::vector<CasterPrint>& prints, const SunTexels& texels,
                bool shadows, MeshPrograms& programs) {
  const SunlitTest sunlit{prints, shadows};
  auto under = [&](const MeshItem& item) { return texels.reached(item, S::kReceiverMarginTexels); };
  for (MeshItem& item : list.transparent) item.sunlit = sunlit(under(item));
  std::vector<MeshItem>& opaque = list.opaque;
  const size_t count = opaque.size();
  for (size_t i = 0; i < count; ++i) {
    // The quarters are ranges of the flat faces' quartered index list.
    if (opaque[i].cells && programs.forItem(opaque[i]).faceted)
      markQuarters(opaque, i, texels, sunlit);
    else
      opaque[i].sunlit = sunlit(under(opaque[i]));
  }
}

}  // namespace dc::gl
