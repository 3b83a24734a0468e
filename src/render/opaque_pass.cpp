#include "render/opaque_pass.h"

#include <algorithm>
#include <tuple>

#include "render/frustum.h"
#include "render/gpu_mesh.h"
#include "render/mesh_draw.h"
#include "render/stable_sort.h"

namespace dc::gl {

namespace {

// Grouped by program (fewer switches), near to far within a group so the
// depth test turns hidden pixels away before shading.
void sortOpaque(std::vector<MeshItem>& opaque, std::vector<MeshItem>& scratch) {
  auto key = [](const MeshItem& m) {
    return std::tuple(int(m.look), m.palette >= 0, m.mesh->coloured, m.faceted, m.sunlit, m.depth);
  };
  stableSort(opaque, scratch,
             [&](const MeshItem& a, const MeshItem& b) { return key(a) < key(b); });
}

}  // namespace

void drawOpaquePass(Frame& frame, MeshDraw& draw) {
  std::vector<MeshItem>& opaque = frame.meshes.opaque;
  sortOpaque(opaque, frame.meshes.sortScratch);
  const Frustum frustum(frame.viewProjection);
  draw.drawItems(opaque, 0, opaque.size(), frustum, frame, Faces::Front);
  // Where a back face meets a front face at the same depth (a seam), the
  // front face keeps the pixel.
  glDepthFunc(GL_LESS);
  draw.drawItems(opaque, 0, opaque.size(), frustum, frame, Faces::BackOfOpen);
  glDepthFunc(GL_LEQUAL);
}

}  // namespace dc::gl
