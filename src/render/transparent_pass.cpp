#include "render/transparent_pass.h"

#include "render/frustum.h"
#include "render/mesh_draw.h"
#include "render/quad_batch.h"
#include "render/quad_program.h"

namespace dc::gl {

namespace {

void blendOver() {
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

void drawTransparentPass(Frame& frame, MeshDraw& draw, const QuadProgram& quads,
                         QuadBatch& worldQuads) {
  glEnable(GL_BLEND);
  blendOver();
  glDepthMask(GL_FALSE);
  const std::vector<MeshItem>& meshes = frame.meshes.transparent;
  glBindVertexArray(0);
  worldQuads.upload();
  const Frustum frustum(frame.viewProjection);
  size_t q = 0;
  size_t m = 0;
  while (m < meshes.size() || q < worldQuads.runCount()) {
    // Quads farther than the next mesh (all of them when no mesh is left).
    size_t end = q;
    while (end < worldQuads.runCount() &&
           (m == meshes.size() || worldQuads.runDepth(end) >= meshes[m].depth))
      ++end;
    if (end > q) {
      quads.use(frame.viewProjection);
      frame.stats.drawCalls += worldQuads.drawRuns(q, end);
      q = end;
      // An additive run leaves its blend set.
      blendOver();
    }
    // Meshes down to the next quad run's depth.
    size_t next = m;
    while (next < meshes.size() &&
           (q == worldQuads.runCount() || meshes[next].depth > worldQuads.runDepth(q)))
      ++next;
    if (next > m) {
      draw.drawItems(meshes, m, next, frustum, frame, Faces::AsTheyAre);
      m = next;
    }
  }
  frame.stats.triangles += worldQuads.triangleCount();
}

}  // namespace dc::gl
