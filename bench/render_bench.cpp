// The renderer's frame time on the showcase scene, offscreen, beside a
// minimal draw of the same triangles (one program, one buffer, one draw call,
// no state changes) timed in the same run: every mesh triangle and every quad
// of the world and the HUD, once; and beside one of the triangles of both its
// passes (those, then the shadow casters again). llvmpipe's timings wander by
// a third from run to run, so the figure to read is `ratio` (goal: at most
// 1.5), not the milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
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
#include "render/font_cache.h"
#include "render/gl.h"
#include "render/quad_batch.h"
#include "render/quad_builders.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "render/shader.h"
#include "render/texture_cache.h"

namespace {

using namespace dc;

// Every mesh triangle the frame draws, in clip space through
// `viewProjection`; with `castersOnly`, those the sun's shadow pass draws
// again.
void gatherTriangles(Scene& scene, const Mat4& viewProjection, std::vector<Vec4>& out,
                     bool castersOnly) {
  Mesh baked;
  auto add = [&](const Mesh& m, const Mat4& model) {
    const Mat4 m4 = viewProjection * model;
    for (uint32_t i : m.indices) out.push_back(m4 * Vec4(m.positions[i], 1));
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

// The quads' triangles (sprites, lines, particles, labels, then the HUD in
// screen pixels), in clip space as the frame draws them.
void gatherQuads(Scene& scene, const CameraView& view, Vec2 size,
                 const std::filesystem::path& assetsDir, std::vector<Vec4>& out) {
  gl::TextureCache textures(assetsDir, nullptr);
  gl::FontCache fonts(assetsDir, nullptr);
  gl::QuadSources sources{textures, fonts, textures.white()};
  gl::QuadBatch world, hud;
  gl::addWorldQuads(scene, view, sources, world);
  gl::addHudQuads(scene, size, sources, hud);
  const Mat4 screen = glm::ortho(0.0f, size.x, size.y, 0.0f, -1.0f, 1.0f);
  for (auto [batch, m] : {std::pair{&world, view.viewProjection()}, std::pair{&hud, screen}})
    for (const gl::BatchVertex& v : batch->vertices())
      out.push_back(m * Vec4(v.position[0], v.position[1], v.position[2], 1));
}

// The matrix stays, as identity, so the vertex work is a frame's.
constexpr const char* kMinimalVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 a_position;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * a_position; }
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

void BM_RenderShowcase(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  ShowcaseRun run(width, height);
  if (!run.renderer) {
    state.SkipWithError(("no offscreen showcase: " + run.error).c_str());
    return;
  }
  gl::RenderTarget target;
  target.resize(width, height);
  Scene& scene = *run.engine->scene();
  // The scene runs on between frames, untimed, as it does on screen: the
  // characters' poses change every frame, so their shadows are drawn again
  // every frame, as in play (the renderer keeps only what did not move).
  auto step = [&] { run.engine->runFrame(1.0 / 60); };
  for (auto _ : state) {
    state.PauseTiming();
    step();
    state.ResumeTiming();
    run.renderer->render(scene, target);
    glFinish();
  }
  const RenderStats stats = run.renderer->stats();
  // The frame again, timed by hand (the steps left out), then the minimal
  // draws.
  constexpr int kRepeats = 20;
  auto time = [&](auto&& draw, auto&& before) {
    before();
    draw();
    glFinish();
    double ms = 0;
    for (int i = 0; i < kRepeats; ++i) {
      before();
      const auto start = std::chrono::steady_clock::now();
      draw();
      glFinish();
      ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    return ms / kRepeats;
  };
  auto frame = [&] { run.renderer->render(scene, target); };
  const double full = time(frame, step);
  // What the sun's shadow map costs of it.
  run.renderer->settings().shadows = false;
  const double unshadowed = time(frame, step);
  run.renderer->settings().shadows = true;

  const Mat4 vp = run.renderer->lastView().viewProjection();
  std::vector<Vec4> meshes;
  gatherTriangles(scene, vp, meshes, false);
  std::vector<Vec4> triangles = meshes;
  gatherQuads(scene, run.renderer->lastView(), Vec2(float(width), float(height)),
              DASHCUT_SOURCE_ASSETS, triangles);
  // The same again with the shadow casters drawn a second time, as the
  // frame's two passes do.
  std::vector<Vec4> all = triangles;
  gatherTriangles(scene, vp, all, true);
  std::string error;
  auto program = gl::ShaderProgram::build("minimal.vert", kMinimalVertex, "minimal.frag",
                                          kMinimalFragment, &error);
  if (!program) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto minimalDraw = [&](const std::vector<Vec4>& points) {
    auto vao = gl::VertexArray::make();
    auto vbo = gl::Buffer::make();
    glBindVertexArray(vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(Vec4)), points.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    glUseProgram(program->id());
    const Mat4 identity(1);
    glUniformMatrix4fv(program->uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(identity));
    const double ms = time(
        [&] {
          target.bind();
          glEnable(GL_DEPTH_TEST);
          glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
          glDrawArrays(GL_TRIANGLES, 0, GLsizei(points.size()));
        },
        [] {});
    glBindVertexArray(0);
    glUseProgram(0);
    return ms;
  };
  const double minimalMeshes = minimalDraw(meshes);
  const double minimal = minimalDraw(triangles);
  const double minimalAll = minimalDraw(all);

  state.counters["draws"] = stats.drawCalls;
  state.counters["triangles"] = double(stats.triangles);
  state.counters["mesh_triangles"] = double(meshes.size() / 3);
  state.counters["minimal_triangles"] = double(triangles.size() / 3);
  state.counters["frame_ms"] = full;
  state.counters["no_shadow_ms"] = unshadowed;
  state.counters["minimal_ms"] = minimal;
  state.counters["ratio"] = minimal > 0 ? full / minimal : 0;
  // Against the mesh triangles alone, as the figure was first taken.
  state.counters["minimal_meshes_ms"] = minimalMeshes;
  // Against the triangles of both passes: what the renderer costs beyond
  // drawing its triangles.
  state.counters["minimal_both_passes_ms"] = minimalAll;
  state.counters["ratio_both_passes"] = minimalAll > 0 ? full / minimalAll : 0;
}
BENCHMARK(BM_RenderShowcase)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
