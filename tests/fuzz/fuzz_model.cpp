// The bytes as a glTF model (.gltf text or .glb), read by the loader the
// model cache uses. What the loader accepts it promises to be safe to index:
// an accepted model is built into a scene, every clip sampled across its
// length, every skinned mesh baked as the hero's afterimages bake it, and a
// frame run (render data, poses).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/core/scene.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/model.h"
#include "platform/render_data/skinned_mesh.h"

namespace {

void sampleClips(const dc::ModelAsset& asset) {
  for (const dc::AnimationClip& clip : asset.clips)
    for (const dc::AnimationChannel& channel : clip.channels)
      for (float t : {-1.0f, 0.0f, clip.duration * 0.37f, clip.duration, clip.duration + 1}) {
        dc::Trs pose;
        channel.apply(t, pose);
      }
}

void buildAndBake(const std::shared_ptr<const dc::ModelAsset>& asset) {
  auto session = dc::fuzz::makeGameSession();
  dc::Engine& engine = session->engine();
  dc::Scene& scene = engine.startEmptyScene();
  dc::Model& model = scene.createObject("Model").addComponent<dc::Model>();
  model.build(asset);
  dc::Mesh baked;
  for (size_t i = 0; i < asset->nodes.size(); ++i) {
    dc::GameObject* node = model.nodeObject(int(i));
    if (auto* skinned = node ? node->getComponent<dc::SkinnedMeshRenderer>() : nullptr)
      skinned->BakeMesh(baked);
  }
  engine.runFrame(1.0 / 60);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  // Relative buffer and image files resolve inside the shipped models folder.
  const auto asset = dc::loadModelFromMemory(dc::fuzz::bytesOf(data, size), "models/fuzz.gltf",
                                             DASHCUT_SOURCE_ASSETS "/models", &error);
  if (!asset) return 0;
  sampleClips(*asset);
  buildAndBake(asset);
  return 0;
}
