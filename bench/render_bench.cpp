// The renderer's frame time on the showcase scene and on level 1, offscreen,
// beside a minimal draw of the same triangles (one program, one buffer, one
// draw call, no state changes) timed in the same run: every mesh triangle and
// every quad of the world and the HUD, once; the same through an index list
// with each corner once; and the triangles of both passes (those, then the
// shadow casters again). llvmpipe's timings wander by a third from run to
// run, so the figure to read is `ratio` (goal: at most 1.5), not the
// milliseconds.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/skinned_mesh.h"
#include "render/egl_context.h"
#include "render/font_cache.h"
#include "render/gl.h"
#include "render/quad_batch.h"
#include "render/quad_builders.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "render/shader.h"
#include "render/texture_cache.h"
#include "setup/game_setup.h"
#include "setup/showcase.h"

namespace {

using namespace dc;

// Every mesh triangle the frame's colour passes draw, in clip space through
// `viewProjection`; with `castersOnly`, those the sun's shadow pass draws
// (a character's shadow stand-in, not its detailed body).
void gatherTriangles(Scene& scene, const Mat4& viewProjection, std::vector<Vec4>& out,
                     bool castersOnly) {
  Mesh baked;
  auto add = [&](const Mesh& m, const Mat4& model) {
    const Mat4 m4 = viewProjection * model;
    for (uint32_t i : m.indices) out.push_back(m4 * Vec4(m.positions[i], 1));
  };
  auto wanted = [&](const RendererComponent& r) {
    if (!castersOnly) return !r.shadowsOnly;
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

// Where the scene comes from: a file in assets/, or a build index.
struct SceneSource {
  const char* file = nullptr;
  int buildIndex = 1;
};

struct SceneRun {
  std::unique_ptr<gl::EglContext> context;
  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Renderer> renderer;
  std::string error;

  SceneRun(int width, int height, SceneSource source) {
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
    if (!engine->readBuildList(&error) || !load(source)) {
      engine.reset();
      return;
    }
    for (int i = 0; i < 30; ++i) engine->runFrame(1.0 / 60);  // poses and particles settle
    renderer = Renderer::create(config.assetsDir, nullptr, &error);
  }
  ~SceneRun() {
    renderer.reset();
    engine.reset();
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  }

  bool load(SceneSource source) {
    if (source.file)
      return engine->loadSceneNow(engine->config().assetsDir / source.file, source.buildIndex,
                                  &error);
    const auto& list = engine->buildList();
    if (source.buildIndex < 0 || size_t(source.buildIndex) >= list.size()) {
      error = "no scene at build index " + std::to_string(source.buildIndex);
      return false;
    }
    return engine->loadSceneNow(list[size_t(source.buildIndex)], source.buildIndex, &error);
  }
};

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// A draw timed by hand: wall time to glFinish, and this thread's share of it
// (llvmpipe transforms and sets up triangles here, and rasterises on its own
// threads).
struct Timing {
  double ms = 0, cpuMs = 0;
};

template <typename Draw, typename Before>
Timing timeDraws(Draw&& draw, Before&& before) {
  constexpr int kRepeats = 20;
  before();
  draw();
  glFinish();
  Timing t;
  for (int i = 0; i < kRepeats; ++i) {
    before();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = threadCpuMs();
    draw();
    glFinish();
    t.cpuMs += threadCpuMs() - cpu;
    t.ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  t.ms /= kRepeats;
  t.cpuMs /= kRepeats;
  return t;
}

// Clip-space points as a list of distinct points and the indices that make
// the same triangles of them.
void weld(const std::vector<Vec4>& points, std::vector<Vec4>& unique,
          std::vector<uint32_t>& indices) {
  std::map<std::array<float, 4>, uint32_t> seen;
  for (const Vec4& p : points) {
    auto [it, added] = seen.try_emplace({p.x, p.y, p.z, p.w}, uint32_t(unique.size()));
    if (added) unique.push_back(p);
    indices.push_back(it->second);
  }
}

// The minimal draw: one program, one buffer (and, welded, its index list),
// one draw call, into the same target.
class MinimalDraw {
 public:
  bool build(std::string* error) {
    program_ = gl::ShaderProgram::build("minimal.vert", kMinimalVertex, "minimal.frag",
                                        kMinimalFragment, error);
    return bool(program_);
  }

  Timing time(gl::RenderTarget& target, const std::vector<Vec4>& points, bool welded) {
    std::vector<Vec4> unique;
    std::vector<uint32_t> indices;
    if (welded) weld(points, unique, indices);
    const std::vector<Vec4>& vertices = welded ? unique : points;
    auto vao = gl::VertexArray::make();
    auto vbo = gl::Buffer::make();
    auto ibo = gl::Buffer::make();
    glBindVertexArray(vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vec4)), vertices.data(),
                 GL_STATIC_DRAW);
    if (welded) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo.id());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    glUseProgram(program_->id());
    const Mat4 identity(1);
    glUniformMatrix4fv(program_->uniform("u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(identity));
    const Timing t = timeDraws(
        [&] {
          target.bind();
          glEnable(GL_DEPTH_TEST);
          glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
          if (welded)
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
          else
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(points.size()));
        },
        [] {});
    glBindVertexArray(0);
    glUseProgram(0);
    return t;
  }

 private:
  std::optional<gl::ShaderProgram> program_;
};

void measureFrame(benchmark::State& state, SceneSource source) {
  const int width = int(state.range(0)), height = int(state.range(1));
  SceneRun run(width, height, source);
  if (!run.renderer) {
    state.SkipWithError(("no offscreen scene: " + run.error).c_str());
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
  auto frame = [&] { run.renderer->render(scene, target); };
  const Timing full = timeDraws(frame, step);
  // What the sun's shadow map costs of it.
  run.renderer->settings().shadows = false;
  const Timing unshadowed = timeDraws(frame, step);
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
  MinimalDraw minimalDraw;
  std::string error;
  if (!minimalDraw.build(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Timing minimalMeshes = minimalDraw.time(target, meshes, false);
  const Timing minimal = minimalDraw.time(target, triangles, false);
  const Timing welded = minimalDraw.time(target, triangles, true);
  const Timing minimalAll = minimalDraw.time(target, all, false);

  auto ratio = [](const Timing& a, const Timing& b) { return b.ms > 0 ? a.ms / b.ms : 0; };
  state.counters["draws"] = stats.drawCalls;
  state.counters["triangles"] = double(stats.triangles);
  state.counters["mesh_triangles"] = double(meshes.size() / 3);
  state.counters["minimal_triangles"] = double(triangles.size() / 3);
  state.counters["frame_ms"] = full.ms;
  state.counters["frame_cpu_ms"] = full.cpuMs;
  state.counters["no_shadow_ms"] = unshadowed.ms;
  state.counters["minimal_ms"] = minimal.ms;
  state.counters["minimal_cpu_ms"] = minimal.cpuMs;
  state.counters["ratio"] = ratio(full, minimal);
  // Each corner once, through an index list: the frame's flat faces share
  // their corners so, and the minimal draw may as well.
  state.counters["minimal_welded_ms"] = welded.ms;
  state.counters["ratio_welded"] = ratio(full, welded);
  // Against the mesh triangles alone, as the figure was first taken.
  state.counters["minimal_meshes_ms"] = minimalMeshes.ms;
  // Against the triangles of both passes: what the renderer costs beyond
  // drawing its triangles.
  state.counters["minimal_both_passes_ms"] = minimalAll.ms;
  state.counters["ratio_both_passes"] = ratio(full, minimalAll);
}

void BM_RenderShowcase(benchmark::State& state) {
  measureFrame(state, {"scenes/showcase.json", 1});
}
BENCHMARK(BM_RenderShowcase)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// Whatever level 1 (build index 1) is today.
void BM_RenderLevel(benchmark::State& state) {
  measureFrame(state, {nullptr, 1});
}
BENCHMARK(BM_RenderLevel)
    ->Args({720, 1280})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
