// The program the batched quads are drawn with (sprites, lines, particles,
// 3D labels and the HUD): texture × vertex colour.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/math.h"
#include "render/shader.h"

namespace dc {
struct RenderStats;
}

namespace dc::gl {

class QuadBatch;

class QuadProgram {
 public:
  // Builds it from the shader files in `shaders`. False, with the failing
  // shader's name and log in `error`.
  bool build(const std::filesystem::path& shaders, std::string* error);
  // Makes it current, drawing through `viewProjection`.
  void use(const Mat4& viewProjection) const;
  // Every run of `batch` through `viewProjection`, counted in `stats`.
  void draw(QuadBatch& batch, const Mat4& viewProjection, RenderStats& stats) const;

 private:
  ShaderProgram program_;
  GLint viewProjection_ = -1, texture_ = -1;
};

}  // namespace dc::gl
