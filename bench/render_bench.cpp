// The renderer's frame time on the showcase scene, offscreen, beside a
// minimal draw of the same mesh triangles (one program, one buffer, one draw
// call, no state changes) timed in the same run; and beside one of the
// triangles of both its passes (the scene, then the shadow casters again). llvmpipe's timings
// wander by a third from run to run, so the figure to read is `ratio` (goal: at most 1.5), not the
// milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/showcase.h"
#include "platform/engine.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/scene.h"
#include "platform/skinned_mesh.h"
#include "render/egl_context.h"
#include "render/gl.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "render/shader.h"

namespace {

using namespace dc;

// Every mesh triangle the frame draws, in world space; with `castersOnly`,
// those the sun's shadow pass draws again.
void gatherTriangles(Scene& scene, std::vector<Vec3>& out, bool castersOnly) {
  Mesh baked;
  auto add = [&](const Mesh& m, const Mat4& model) {
    for (uint32_t i : m.indices) out.push_back(Vec3(model * Vec4(m.positions[i], 1)));
  };
  auto wanted = [&](const RendererComponent& r) {
    if (!castersOnly) return true;
    return r.castShadows && !(r.material() && r.material()->shader().name == "Lumaveil/trail");
  };
  for (const auto& o : scene.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    if (auto* r = o->getComponent<MeshRenderer>(); r && wanted(*r))
      if (auto* filter = o->getComponent<MeshFilter>(); filter && filter->mesh())
        add(*filter->mesh(), o->localToWorld());
    if (auto* skin = o->getComponent<SkinnedMeshRenderer>();
        skin && skin->sharedMesh() && wanted(*skin)) {
      skin->BakeMesh(baked);
      add(baked, skin->bakeSpace());
    }
  }
}

constexpr const char* kMinimalVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * vec4(a_position, 1.0); }
)";
constexpr const char* kMinimalFragment = R"(#version 300 es
precision mediump float;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(0.6, 0.6, 0.6, 1.0); }
)";

struct ShowcaseRun {
  std::unique_ptr<gl::EglContext> context;
  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Renderer> renderer;
  std::string error;

  ShowcaseRun(int width, int height) {
    context = gl::EglContext::create(&error);
    if (!context) return;
    dataDir = std::filesystem::temp_directory_path() / "dashcut-bench-render";
    EngineConfig config;
    config.assetsDir = DASHCUT_SOURCE_ASSETS;
    if (const char* a = std::getenv("RPERF_ASSETS")) config.assetsDir = a;
    config.dataDir = dataDir;
    config.screen = Vec2(float(width), float(height));
    config.echoLog = false;
    engine = std::make_unique<Engine>(config);
    setUpGame(*engine);
    registerShowcase(engine->components());
    if (!engine->readBuildList(&error) ||
        !engine->loadSceneNow(config.assetsDir / "scenes/showcase.json", 1, &error)) {
      engine.reset();
      return;
    }
    for (int i = 0; i < 30; ++i) engine->runFrame(1.0 / 60);  // poses and particles settle
    renderer = Renderer::create(config.assetsDir, nullptr, &error);
  }
  ~ShowcaseRun() {
    renderer.reset();
    engine.reset();
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  }
};

void BM_ShowcaseFrame(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  ShowcaseRun run(width, height);
  if (!run.renderer) {
    state.SkipWithError(("no offscreen showcase: " + run.error).c_str());
    return;
  }
  gl::RenderTarget target;
  target.resize(width, height);
  Scene& scene = *run.engine->scene();
  for (auto _ : state) {
    run.renderer->render(scene, target);
    glFinish();
  }
  const RenderStats stats = run.renderer->stats();
  // The same frame once more, timed by hand, then the minimal draw.
  constexpr int kRepeats = 20;
  auto time = [&](auto&& draw) {
    draw();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepeats; ++i) {
      draw();
      glFinish();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           kRepeats;
  };
  const double full = time([&] { run.renderer->render(scene, target); });
  // What the sun's shadow map costs of it.
  run.renderer->settings().shadows = false;
  const double unshadowed = time([&] { run.renderer->render(scene, target); });
  run.renderer->settings().shadows = true;

  std::vector<Vec3> triangles;
  gatherTriangles(scene, triangles, false);
  const size_t meshTriangles = triangles.size() / 3;
  // The same again with the shadow casters drawn a second time, as the
  // frame's two passes do.
  std::vector<Vec3> all = triangles;
  gatherTriangles(scene, all, true);
  std::string error;
  auto program = gl::ShaderProgram::build("minimal.vert", kMinimalVertex, "minimal.frag",
                                          kMinimalFragment, &error);
  if (!program) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Mat4 vp = run.renderer->lastView().viewProjection();
  auto minimalDraw = [&](const std::vector<Vec3>& points) {
    auto vao = gl::VertexArray::make();
    auto vbo = gl::Buffer::make();
    glBindVertexArray(vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(Vec3)), points.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glUseProgram(program->id());
    glUniformMatrix4fv(program->uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    const double ms = time([&] {
      target.bind();
      glEnable(GL_DEPTH_TEST);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(points.size()));
    });
    glBindVertexArray(0);
    glUseProgram(0);
    return ms;
  };
  const double minimal = minimalDraw(triangles);
  const double minimalAll = minimalDraw(all);

  state.counters["draws"] = stats.drawCalls;
  state.counters["triangles"] = double(stats.triangles);
  state.counters["mesh_triangles"] = double(meshTriangles);
  state.counters["frame_ms"] = full;
  state.counters["no_shadow_ms"] = unshadowed;
  state.counters["minimal_ms"] = minimal;
  state.counters["ratio"] = minimal > 0 ? full / minimal : 0;
  // Against the triangles of both passes: what the renderer costs beyond
  // drawing its triangles.
  state.counters["minimal_both_passes_ms"] = minimalAll;
  state.counters["ratio_both_passes"] = minimalAll > 0 ? full / minimalAll : 0;
}
BENCHMARK(BM_ShowcaseFrame)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);


void BM_ShowcaseProbe(benchmark::State& state) {
  const int width = 720, height = 1280;
  ShowcaseRun run(width, height);
  if (!run.renderer) { state.SkipWithError(run.error.c_str()); return; }
  gl::RenderTarget target;
  target.resize(width, height);
  Scene& scene = *run.engine->scene();
  for (auto _ : state) { run.renderer->render(scene, target); glFinish(); }
  size_t total = 0;
  for (const auto& o : scene.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    if (auto* r = o->getComponent<MeshRenderer>())
      if (auto* f = o->getComponent<MeshFilter>(); f && f->mesh()) {
        std::printf("  static %-14s tris %6zu cast %d shader %s\n", o->name().c_str(), f->mesh()->indices.size() / 3, r->castShadows,
                    r->material() ? r->material()->shader().name.c_str() : "-");
        total += f->mesh()->indices.size() / 3;
      }
    if (auto* s = o->getComponent<SkinnedMeshRenderer>(); s && s->sharedMesh()) {
      std::printf("  skinned %-14s tris %6zu cast %d shader %s\n", o->name().c_str(), s->sharedMesh()->indices.size() / 3, s->castShadows,
                  s->material() ? s->material()->shader().name.c_str() : "-");
      total += s->sharedMesh()->indices.size() / 3;
    }
  }
  std::printf("  total %zu, stats tris %zu draws %d\n", total, run.renderer->stats().triangles, run.renderer->stats().drawCalls);
  constexpr int kRepeats = 30;
  auto time = [&](auto&& draw) {
    std::vector<double> v;
    for (int k = 0; k < 5; ++k) {
      draw(); glFinish();
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kRepeats; ++i) { draw(); glFinish(); }
      v.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRepeats);
    }
    std::sort(v.begin(), v.end());
    return v[2];
  };
  auto& st = run.renderer->settings();
  std::printf("  full        %.2f\n", time([&] { run.renderer->render(scene, target); }));
  st.shadows = false;
  std::printf("  noshadow    %.2f\n", time([&] { run.renderer->render(scene, target); }));
  st.shadows = true;
  st.shadowMapSize = 1024;
  std::printf("  shadow1024  %.2f\n", time([&] { run.renderer->render(scene, target); }));
  st.shadowMapSize = 512;
  std::printf("  shadow512   %.2f\n", time([&] { run.renderer->render(scene, target); }));
  st.shadowMapSize = 2048;
  std::printf("  clear       %.2f\n", time([&] { target.bind(); glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }));
  std::vector<Vec3> triangles;
  gatherTriangles(scene, triangles, false);
  std::vector<Vec3> all = triangles;
  gatherTriangles(scene, all, true);
  std::string error;
  auto program = gl::ShaderProgram::build("minimal.vert", kMinimalVertex, "minimal.frag", kMinimalFragment, &error);
  const Mat4 vp = run.renderer->lastView().viewProjection();
  auto minimalDraw = [&](const std::vector<Vec3>& points) {
    auto vao = gl::VertexArray::make();
    auto vbo = gl::Buffer::make();
    glBindVertexArray(vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(Vec3)), points.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glUseProgram(program->id());
    glUniformMatrix4fv(program->uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    const double ms = time([&] {
      target.bind();
      glEnable(GL_DEPTH_TEST);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(points.size()));
    });
    glBindVertexArray(0);
    glUseProgram(0);
    return ms;
  };
  std::printf("  minimal     %.2f (%zu tris)\n", minimalDraw(triangles), triangles.size() / 3);
  std::printf("  minimalAll  %.2f (%zu tris)\n", minimalDraw(all), all.size() / 3);
  std::vector<Vec3> one(triangles.begin(), triangles.begin() + 3);
  std::printf("  minimal1    %.2f\n", minimalDraw(one));
}
BENCHMARK(BM_ShowcaseProbe)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
