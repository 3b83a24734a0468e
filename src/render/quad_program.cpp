/*
 * Loads the unlit shader pair, sets its matrix and texture unit, and has a batch upload and draw
 * itself while adding to the frame's counts; `build` must succeed before `use` or `draw`.
 */
#include "render/quad_program.h"

#include <glm/gtc/type_ptr.hpp>

#include "render/quad_batch.h"
#include "render/renderer.h"

namespace dc::gl {

bool QuadProgram::build(const std::filesystem::path& shaders, std::string* error) {
  auto program = ShaderProgram::load(shaders, "unlit.vert", "unlit.frag", error);
  if (!program) return false;
  program_ = std::move(*program);
  viewProjection_ = program_.uniform("u_viewProjection");
  texture_ = program_.uniform("u_texture");
  return true;
}

void QuadProgram::use(const Mat4& viewProjection) const {
  glUseProgram(program_.id());
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  // Unit 0 is the one `QuadBatch::drawRuns` binds each run's texture to.
  glUniform1i(texture_, 0);
}

void QuadProgram::draw(QuadBatch& batch, const Mat4& viewProjection, RenderStats& stats) const {
  use(viewProjection);
  stats.drawCalls += batch.draw();
  stats.triangles += batch.triangleCount();
}

}  // namespace dc::gl
