/*
 * Sets blending and turns the depth test off, then hands the HUD's collected quads to the quad
 * program with a projection from pixels to clip space.
 */
#include "render/hud_pass.h"

#include <glm/gtc/matrix_transform.hpp>

#include "render/quad_program.h"

namespace dc::gl {

void drawHudPass(Frame& frame, const QuadProgram& quads, QuadBatch& hudQuads, Vec2 targetSize) {
  glDisable(GL_DEPTH_TEST);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The HUD's quads lie at depth 0.
  const Mat4 screen = glm::ortho(0.0f, targetSize.x, targetSize.y, 0.0f, -1.0f, 1.0f);
  quads.draw(hudQuads, screen, frame.stats);
}

}  // namespace dc::gl
