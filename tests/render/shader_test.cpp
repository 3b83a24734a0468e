// Shader building: the game's programs all build, and one that fails names
// its file and carries the compiler's log.
#include <gtest/gtest.h>

#include "render/shader.h"
#include "render_fixture.h"

namespace {

using namespace dc;

TEST(Shaders, EveryProgramOfTheGameBuilds) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  EXPECT_TRUE(f.renderer) << f.error;
}

TEST(Shaders, AFailingShaderReportsItsNameAndTheLog) {
  DC_REQUIRE_GL();
  test::glRun().context->makeCurrent();
  const char* vertex = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
  const char* broken =
      "#version 300 es\nprecision mediump float;\nout vec4 o;\n"
      "void main() { o = undefined_colour; }\n";
  std::string error;
  auto program =
      gl::ShaderProgram::build("probe.vert", vertex, "broken_probe.frag", broken, &error);
  EXPECT_FALSE(program);
  EXPECT_NE(error.find("broken_probe.frag"), std::string::npos) << error;
  // The driver's own words come with it, naming what it did not know.
  EXPECT_NE(error.find("undefined_colour"), std::string::npos) << error;
}

TEST(Shaders, EsSourcesAreRewrittenForDesktopGlOnly) {
  const std::string es = "#version 300 es\nprecision highp float;\n";
  EXPECT_EQ(gl::adaptSource(es, true), es);
  EXPECT_EQ(gl::adaptSource(es, false).rfind("#version 330 core\n", 0), 0u);
}

}  // namespace
