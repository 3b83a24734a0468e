// The renderer's frame time on the showcase scene and on level 1, offscreen,
// beside a minimal draw of the same triangles (one program, one buffer, one
// draw call, no state changes) timed in the same run: every mesh triangle and
// every quad of the world and the HUD, once; the same through an index list
// with each corner once; and the triangles of both passes (those, then the
// shadow casters again). Frame and minimal draw alternate pair by pair and
// the figure to read is the median of the pairs' ratios (`ratio`, goal: at
// most 1.4 with llvmpipe on one thread, LP_NUM_THREADS=0), not the
// milliseconds, which wander with the machine's load. It also counts what a
// frame allocates, the renderer's own code apart from the GL driver's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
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

#include "alloc_counter.h"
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

// The C heap's allocations, counted while a frame is: glibc's own functions
// behind the program's, so Mesa's mallocs (it is C) are seen too. Off, they
// cost a load.
namespace {
std::atomic<bool> gCountCHeap{false};
std::atomic<std::size_t> gCHeapAllocations{0};
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size) noexcept {
  if (gCountCHeap.load(std::memory_order_relaxed))
    gCHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  if (gCountCHeap.load(std::memory_order_relaxed))
    gCHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  if (gCountCHeap.load(std::memory_order_relaxed))
    gCHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}

namespace {

using namespace dc;

std::size_t cHeapAllocations() {
  return gCHeapAllocations.load(std::memory_order_relaxed);
}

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
  std::vector<Font::Glyph> glyphs;
  gl::QuadSources sources{textures, fonts, textures.white(), glyphs};
  gl::QuadBatch world, hud;
  gl::addWorldQuads(scene, view, size, sources, world);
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

template <typename Draw>
Timing timeOnce(Draw&& draw) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = threadCpuMs();
  draw();
  glFinish();
  Timing t;
  t.cpuMs = threadCpuMs() - cpu;
  t.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return t;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + ptrdiff_t(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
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

// A minimal draw: one program, one buffer (and, welded, its index list),
// one draw call, into the same target.
class MinimalDraw {
 public:
  MinimalDraw(const gl::ShaderProgram& program, const std::vector<Vec4>& points, bool welded)
      : program_(program),
        vao_(gl::VertexArray::make()),
        vbo_(gl::Buffer::make()),
        ibo_(gl::Buffer::make()),
        welded_(welded) {
    std::vector<Vec4> unique;
    std::vector<uint32_t> indices;
    if (welded) weld(points, unique, indices);
    const std::vector<Vec4>& vertices = welded ? unique : points;
    count_ = GLsizei(welded ? indices.size() : points.size());
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vec4)), vertices.data(),
                 GL_STATIC_DRAW);
    if (welded) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.id());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    glBindVertexArray(0);
  }

  void draw(gl::RenderTarget& target) const {
    target.bind();
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_.id());
    const Mat4 identity(1);
    glUniformMatrix4fv(program_.uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(identity));
    glBindVertexArray(vao_.id());
    if (welded_)
      glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
    else
      glDrawArrays(GL_TRIANGLES, 0, count_);
    glBindVertexArray(0);
    glUseProgram(0);
  }

 private:
  const gl::ShaderProgram& program_;
  gl::VertexArray vao_;
  gl::Buffer vbo_, ibo_;
  bool welded_;
  GLsizei count_ = 0;
};

// What one frame allocated: through operator new (the renderer's own code
// is C++ and allocates nowhere else) and on the C heap beyond that (Mesa is
// C: llvmpipe's allocations are malloc's).
struct FrameAllocations {
  size_t ours = 0, driver = 0;
};

template <typename Draw>
FrameAllocations countAllocations(Draw&& draw) {
  const size_t news = bench::allocations();
  const size_t mallocs = cHeapAllocations();
  gCountCHeap.store(true, std::memory_order_relaxed);
  draw();
  glFinish();
  gCountCHeap.store(false, std::memory_order_relaxed);
  FrameAllocations a;
  a.ours = bench::allocations() - news;
  // Every operator new went through malloc as well.
  const size_t c = cHeapAllocations() - mallocs;
  a.driver = c > a.ours ? c - a.ours : 0;
  return a;
}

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
  auto frame = [&] { run.renderer->render(scene, target); };
  for (auto _ : state) {
    state.PauseTiming();
    step();
    state.ResumeTiming();
    frame();
    glFinish();
  }
  const RenderStats stats = run.renderer->stats();

  // The minimal draws, of the triangles as the last frame saw them.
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
  const MinimalDraw minimalMeshes(*program, meshes, false), minimal(*program, triangles, false),
      welded(*program, triangles, true), minimalAll(*program, all, false);

  // Frame and minimal draw alternate pair by pair, so a change in the
  // machine's load falls on both alike; the ratio read is the median of the
  // pairs' own ratios.
  constexpr int kPairs = 25;
  std::vector<double> frameMs, frameCpuMs, minimalMs, minimalCpuMs, weldedMs, allMs, meshesMs;
  std::vector<double> ratios, ratiosWelded, ratiosAll;
  FrameAllocations most;
  for (int i = 0; i < kPairs; ++i) {
    step();
    const Timing f = timeOnce(frame);
    const Timing m = timeOnce([&] { minimal.draw(target); });
    const Timing w = timeOnce([&] { welded.draw(target); });
    const Timing a = timeOnce([&] { minimalAll.draw(target); });
    const Timing mm = timeOnce([&] { minimalMeshes.draw(target); });
    frameMs.push_back(f.ms);
    frameCpuMs.push_back(f.cpuMs);
    minimalMs.push_back(m.ms);
    minimalCpuMs.push_back(m.cpuMs);
    weldedMs.push_back(w.ms);
    allMs.push_back(a.ms);
    meshesMs.push_back(mm.ms);
    ratios.push_back(f.ms / m.ms);
    ratiosWelded.push_back(f.ms / w.ms);
    ratiosAll.push_back(f.ms / a.ms);
  }
  // A frame's allocations, from frames of their own (the counting costs).
  for (int i = 0; i < kPairs; ++i) {
    step();
    const FrameAllocations a = countAllocations(frame);
    most.ours = std::max(most.ours, a.ours);
    most.driver = std::max(most.driver, a.driver);
  }
  // What the sun's shadow map costs of a frame: the frame without it (this
  // forgets the kept map, so it comes last).
  run.renderer->settings().shadows = false;
  std::vector<double> unshadowedMs;
  for (int i = 0; i < kPairs; ++i) {
    step();
    unshadowedMs.push_back(timeOnce(frame).ms);
  }
  run.renderer->settings().shadows = true;

  state.counters["draws"] = stats.drawCalls;
  state.counters["triangles"] = double(stats.triangles);
  state.counters["mesh_triangles"] = double(meshes.size() / 3);
  state.counters["minimal_triangles"] = double(triangles.size() / 3);
  state.counters["frame_ms"] = median(frameMs);
  state.counters["frame_cpu_ms"] = median(frameCpuMs);
  state.counters["no_shadow_ms"] = median(unshadowedMs);
  state.counters["minimal_ms"] = median(minimalMs);
  state.counters["minimal_cpu_ms"] = median(minimalCpuMs);
  state.counters["ratio"] = median(ratios);
  // Each corner once, through an index list: the frame's flat faces share
  // their corners so, and the minimal draw may as well.
  state.counters["minimal_welded_ms"] = median(weldedMs);
  state.counters["ratio_welded"] = median(ratiosWelded);
  // Against the mesh triangles alone, as the figure was first taken.
  state.counters["minimal_meshes_ms"] = median(meshesMs);
  // Against the triangles of both passes: what the renderer costs beyond
  // drawing its triangles.
  state.counters["minimal_both_passes_ms"] = median(allMs);
  state.counters["ratio_both_passes"] = median(ratiosAll);
  // The most any counted frame allocated.
  state.counters["allocs_ours"] = double(most.ours);
  state.counters["allocs_driver"] = double(most.driver);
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
