// Skinned characters: one CPU bake of the hero's pose (what an afterimage
// costs), and one frame of pose evaluation for fifty animated enemies. The
// hero is assets/models/hero.gltf when the placeholder art is there, else a
// generated figure of the same size. Both should allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "alloc_counter.h"
#include "platform/animation/animation.h"
#include "platform/animation/animation_pose.h"
#include "platform/animation/animation_setup.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render_data/model.h"
#include "platform/render_data/skinned_mesh.h"
#include "platform/time/time.h"

namespace {

using namespace dc;
namespace fs = std::filesystem;

// A column of `joints` bones, 1.8 m tall in total, wrapped in rings of
// `segments` vertices, each vertex shared by the two nearest joints; a looping
// "Idle" sways every joint.
std::shared_ptr<const ModelAsset> generatedFigure(int joints, int ringsPerJoint, int segments) {
  // Nodes are pushed so that joint j is node j and the body comes last at index `joints`; the
  // parents, the skin's joint list, the clip's channels and the roots all rely on that numbering.
  auto a = std::make_shared<ModelAsset>();
  a->path = "generated";
  const float bone = 1.8f / float(joints);
  ModelSkin skin;
  for (int j = 0; j < joints; ++j) {
    ModelNode n;
    n.name = "joint" + std::to_string(j);
    n.parent = j == 0 ? -1 : j - 1;
    // Each translation is relative to the parent, so the chain adds up: with 20 joints a bone is
    // 0.09 m and joint 3 rests at 0.27 m.
    n.rest.translation = Vec3(0, j == 0 ? 0 : bone, 0);
    if (j + 1 < joints) n.children.push_back(j + 1);
    a->nodes.push_back(n);
    skin.joints.push_back(j);
    // The inverse bind undoes the joint's summed rest height, so the rest pose leaves the vertices
    // where they were built.
    skin.inverseBindMatrices.push_back(glm::translate(Mat4(1), Vec3(0, -bone * float(j), 0)));
  }
  auto mesh = std::make_shared<Mesh>();
  const int rings = joints * ringsPerJoint;
  for (int r = 0; r < rings; ++r) {
    // Dividing by rings - 1 puts the last ring exactly at 1.8 m; it needs at least two rings.
    const float y = 1.8f * float(r) / float(rings - 1);
    const float f = y / bone;
    // Whole bones below the ring pick the lower joint and the fraction weights the upper one: y =
    // 0.135 with bones of 0.09 gives f = 1.5, so joints 1 and 2 at half each. Above the last joint
    // both indices clamp to it and the whole weight stays on the first.
    const int j0 = std::min(int(f), joints - 1);
    const int j1 = std::min(j0 + 1, joints - 1);
    const float w1 = j1 == j0 ? 0 : f - float(j0);
    for (int s = 0; s < segments; ++s) {
      const float t = 6.2831853f * float(s) / float(segments);
      mesh->positions.emplace_back(0.25f * std::cos(t), y, 0.25f * std::sin(t));
      mesh->normals.emplace_back(std::cos(t), 0, std::sin(t));
      mesh->uvs.emplace_back(float(s) / float(segments), y / 1.8f);
      mesh->joints.emplace_back(j0, j1, 0, 0);
      mesh->weights.emplace_back(1 - w1, w1, 0, 0);
    }
  }
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The modulo joins the last segment to the first, closing the ring without duplicate seam
      // vertices. The last ring starts no quads, as it has none above it.
      const uint32_t a0 = uint32_t(r * segments + s),
                     a1 = uint32_t(r * segments + (s + 1) % segments);
      const uint32_t b0 = a0 + uint32_t(segments), b1 = a1 + uint32_t(segments);
      mesh->indices.insert(mesh->indices.end(), {a0, b0, a1, a1, b0, b1});
    }
  ModelNode body;
  body.name = "Body";
  body.mesh = 0;
  body.skin = 0;
  a->nodes.push_back(body);
  // Two roots: the head of the joint chain and the body node, which is not parented to any joint.
  a->roots = {0, joints};
  a->meshes.push_back({mesh, {-1}});
  a->skins.push_back(skin);
  AnimationClip idle;
  idle.name = "Idle";
  for (int j = 0; j < joints; ++j) {
    AnimationChannel c;
    c.node = j;
    c.path = ChannelPath::Rotation;
    // 31 keys span one second, and the last sits a full sine period after the first, so the loop
    // closes without a jump. Adding j radians puts the joints out of step with each other.
    for (int k = 0; k <= 30; ++k) {
      c.times.push_back(float(k) / 30);
      const Quat q =
          glm::angleAxis(0.2f * std::sin(6.2831853f * float(k) / 30 + float(j)), Vec3(0, 0, 1));
      c.values.emplace_back(q.x, q.y, q.z, q.w);
    }
    idle.channels.push_back(c);
  }
  idle.updateDuration();
  a->clips.push_back(idle);
  return a;
}

// Falls back to the generated figure both when the file is absent and when it fails to load; the
// load error is dropped, and `source` tells the caller which figure it got.
std::shared_ptr<const ModelAsset> hero(std::string* source) {
  const fs::path file = fs::path(DASHCUT_SOURCE_ASSETS) / "models/hero.gltf";
  std::string error;
  if (fs::exists(file))
    if (auto a = loadModel(file, "models/hero.gltf", &error)) {
      *source = "hero.gltf";
      return a;
    }
  *source = "generated";
  return generatedFigure(20, 6, 16);  // 1,920 vertices, 20 joints
}

EngineConfig benchConfig(const char* name) {
  EngineConfig config;
  config.dataDir = fs::temp_directory_path() / name;
  config.assetsDir = DASHCUT_SOURCE_ASSETS;
  config.echoLog = false;
  return config;
}

// Returns a borrowed pointer, or null when nothing under the root is skinned.
SkinnedMeshRenderer* firstSkinned(GameObject& root) {
  std::vector<SkinnedMeshRenderer*> found;
  root.getComponentsInChildren(found);
  return found.empty() ? nullptr : found.front();
}

void BM_BakeHero(benchmark::State& state) {
  EngineConfig config = benchConfig("dashcut-bench-bake");
  Engine engine(config);
  Scene& scene = engine.startEmptyScene();
  std::string source;
  GameObject& o = scene.createObject("Hero");
  o.addComponent<Model>().build(hero(&source));
  SkinnedMeshRenderer* body = firstSkinned(o);
  if (!body) {
    state.SkipWithError("the hero has no skinned mesh");
    return;
  }
  Mesh baked;
  body->BakeMesh(baked);  // the copy's first placement makes its mesh
  // Taken after the warm-up bake, so what the first call sets up in `baked` is not charged to the
  // loop, which reuses the same mesh.
  const size_t before = dc::bench::allocations();
  int64_t bakes = 0;
  for (auto _ : state) {
    body->BakeMesh(baked);
    benchmark::DoNotOptimize(baked.positions.data());
    ++bakes;
  }
  // Read straight after the loop, before the label and the counters below can add allocations of
  // their own.
  const double allocs = double(dc::bench::allocations() - before);
  const double vertices = double(body->sharedMesh()->vertexCount());
  state.SetLabel(source);
  state.counters["vertices"] = vertices;
  // The rate is vertices per second and the inversion makes it seconds per vertex: 1,000 bakes of
  // 1,920 vertices in 19.2 ms come to 10 ns each.
  state.counters["ns/vertex"] = benchmark::Counter(
      double(bakes) * vertices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/bake"] = allocs / double(bakes);
  fs::remove_all(config.dataDir);
}
BENCHMARK(BM_BakeHero)->Unit(benchmark::kMicrosecond);

void BM_PoseFiftyEnemies(benchmark::State& state) {
  EngineConfig config = benchConfig("dashcut-bench-pose");
  Engine engine(config);
  installAnimationPoses(engine);
  Scene& scene = engine.startEmptyScene();
  std::string error;
  auto controller = AnimatorController::parse(
      R"({"default": "Idle", "states": [{"name": "Idle", "loop": true}], "transitions": []})",
      &error);
  if (!controller) {
    state.SkipWithError(error.c_str());
    return;
  }
  const fs::path file = fs::path(DASHCUT_SOURCE_ASSETS) / "models/enemy.gltf";
  std::shared_ptr<const ModelAsset> enemy;
  if (fs::exists(file)) enemy = loadModel(file, "models/enemy.gltf", &error);
  const bool generated = !enemy || !enemy->findClip("Idle");
  if (generated) enemy = generatedFigure(16, 4, 12);
  for (int i = 0; i < 50; ++i) {
    GameObject& o = scene.createObject("Enemy" + std::to_string(i));
    // Ten to a row, two units apart: enemy 37 stands at x = 14, z = 6.
    o.setPosition(Vec3(float(i % 10) * 2, 0, float(i / 10) * 2));
    o.addComponent<Model>().build(enemy);
    o.addComponent<Animator>().setController(*controller);
  }
  auto* poses = scene.system<AnimationPoses>();
  // Five whole frames run first, so one-time work done in them stays out of the allocation count.
  for (int i = 0; i < 5; ++i) engine.runFrame(1.0 / 60);
  const size_t before = dc::bench::allocations();
  int64_t frames = 0;
  for (auto _ : state) {
    // The clock moves on as a frame would, but only the pose phase runs.
    Time::beginFrame(1.0 / 60);
    poses->frameEnd();
    ++frames;
  }
  const double allocs = double(dc::bench::allocations() - before);
  state.SetLabel(generated ? "generated" : "enemy.gltf");
  state.counters["allocs/frame"] = allocs / double(frames);
  fs::remove_all(config.dataDir);
}
BENCHMARK(BM_PoseFiftyEnemies)->Unit(benchmark::kMicrosecond);

// Reading and checking the hero's file: what each Model costs the level load
// that checks it, and the first clone of a file read through the cache.
void BM_LoadHero(benchmark::State& state) {
  const fs::path file = fs::path(DASHCUT_SOURCE_ASSETS) / "models/hero.gltf";
  // No generated figure here: reading the file is what is measured, so without it the benchmark is
  // skipped.
  if (!fs::exists(file)) {
    state.SkipWithError("no assets/models/hero.gltf");
    return;
  }
  for (auto _ : state) {
    std::string error;
    auto a = loadModel(file, "models/hero.gltf", &error);
    if (!a) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(a.get());
  }
}
BENCHMARK(BM_LoadHero)->Unit(benchmark::kMicrosecond);

}  // namespace
