#include "render/see_through_pass.h"

#include "render/frustum.h"
#include "render/mesh_draw.h"

namespace dc::gl {

void drawSeeThroughPass(Frame& frame, MeshDraw& draw) {
  const std::vector<MeshItem>& items = frame.meshes.seeThrough;
  if (items.empty()) return;
  // The opacity is the renderer's, not the material's: the ring is opaque art,
  // and a constant blend needs no shader of its own.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  // Where the item shows, the opaque pass left its own depth there and the
  // strict test fails; it passes only where something nearer was drawn.
  glDepthFunc(GL_GREATER);
  const Frustum frustum(frame.viewProjection);
  for (size_t i = 0; i < items.size(); ++i) {
    glBlendColor(0, 0, 0, items[i].seeThrough);
    draw.drawItems(items, i, i + 1, frustum, frame, Faces::Front);
  }
  glDepthFunc(GL_LEQUAL);
}

}  // namespace dc::gl
