// Offscreen rendering for tests: one EGL context for the whole run (no
// display needed), a renderer over the source tree's shaders, and small
// builders for test scenes. Where EGL cannot be had, the tests skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/scene.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "render/egl_context.h"
#include "render/image.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "support/engine_fixture.h"

namespace dc::test {

struct GlRun {
  std::unique_ptr<gl::EglContext> context;
  std::string why;  // why there is no context
};

inline GlRun& glRun() {
  static GlRun run = [] {
    GlRun r;
    r.context = gl::EglContext::create(&r.why);
    return r;
  }();
  return run;
}

// Skips the test (with the reason) when no offscreen context can be made.
#define DC_REQUIRE_GL()                                                       \
  do {                                                                        \
    if (!::dc::test::glRun().context)                                         \
      GTEST_SKIP() << "no offscreen GL context: " << ::dc::test::glRun().why; \
  } while (0)

inline std::shared_ptr<Mesh> boxMesh(Vec3 half) {
  auto m = std::make_shared<Mesh>();
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[a] * sign;
      const Vec3 u = axes[(a + 1) % 3] * sign, v = axes[(a + 2) % 3];
      const auto base = uint32_t(m->positions.size());
      for (Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        m->positions.push_back((n + u * c.x + v * c.y) * half);
        m->normals.push_back(n);
        m->uvs.push_back((c + 1.0f) * 0.5f);
      }
      // Counter-clockwise seen from outside in a right-handed frame, as glTF.
      const bool ccw = glm::dot(glm::cross(u, v), n) > 0;
      const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
      const uint32_t flipped[6] = {0, 2, 1, 0, 3, 2};
      for (uint32_t i : ccw ? order : flipped) m->indices.push_back(base + i);
    }
  return m;
}

inline std::shared_ptr<Material> material(const char* shader, Color color) {
  auto m = std::make_shared<Material>(*findShader(shader));
  m->setColor(color);
  return m;
}

inline GameObject& addBox(Scene& scene, const char* name, Vec3 position, Vec3 half,
                          std::shared_ptr<Material> mat) {
  GameObject& o = scene.createObject(name);
  o.setPosition(position);
  o.addComponent<MeshFilter>().setMesh(boxMesh(half));
  o.addComponent<MeshRenderer>().setMaterial(std::move(mat));
  return o;
}

struct RenderFixture : EngineFixture {
  gl::RenderTarget target;
  std::unique_ptr<Renderer> renderer;
  std::string error;

  RenderFixture(int width = 180, int height = 320) {
    engine.setScreenSize(Vec2(float(width), float(height)));
    if (!glRun().context) return;
    glRun().context->makeCurrent();
    renderer = Renderer::create(DASHCUT_SOURCE_ASSETS, nullptr, &error);
    target.resize(width, height);
  }
  // With DASHCUT_TEST_PNG_DIR set, every frame drawn is also saved there,
  // named after the test, to look at.
  Image draw() {
    renderer->render(scene(), target);
    Image image = target.read();
    if (const char* dir = std::getenv("DASHCUT_TEST_PNG_DIR")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string error;
      writeImage(
          image,
          std::filesystem::path(dir) / (std::string(info->test_suite_name()) + "." + info->name() +
                                        "." + std::to_string(drawn++) + ".png"),
          &error);
    }
    return image;
  }
  int drawn = 0;
  // The pixel a world point lands on in the last frame (top-left origin).
  glm::ivec2 project(Vec3 world) const {
    const Vec4 clip = renderer->lastView().viewProjection() * Vec4(world, 1);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * float(target.width())),
            int((0.5f - ndc.y * 0.5f) * float(target.height()))};
  }
};

inline bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace dc::test

namespace dc {
// Found by argument lookup when a check prints a pixel.
inline std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
}  // namespace dc
