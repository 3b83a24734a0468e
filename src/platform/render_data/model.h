// Models: glTF 2.0 files as engine data, a per-engine cache of them, and the
// `Model` component that builds a model's node tree into the scene.
//
// [SECTION] ModelAsset — nodes, meshes, materials, skins and clips of one file
// [SECTION] Loading    — reading and checking a .gltf or .glb file
// [SECTION] ModelCache — each file read once per engine
// [SECTION] Model      — the component level files place
//
// Conventions (docs/art.md): metres, Y up, +Z forward, as glTF itself. UVs
// are as the file holds them (origin at the image's top left).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"

namespace dc {

class Engine;
class Scene;

// [SECTION] ModelAsset
struct ModelNode {
  std::string name;
  int parent = -1;  // a node index, or -1 for a root of the scene
  std::vector<int> children;
  Trs rest;       // the local transform the file gives
  int mesh = -1;  // index in `meshes`, or -1
  int skin = -1;  // index in `skins`, or -1
  // The flags of the renderer the node gets (the node's `extras`): a
  // detailed character casts no shadow and a low-detail stand-in casts it.
  bool castShadows = true;
  bool shadowsOnly = false;
};

struct ModelMesh {
  std::shared_ptr<const Mesh> mesh;
  // Per submesh: an index in `materials`, or -1 for the default material.
  std::vector<int> materials;
};

struct ModelSkin {
  std::string name;
  std::vector<int> joints;  // node indices, in the order the mesh's joint numbers count
  std::vector<Mat4> inverseBindMatrices;  // one per joint
};

struct ModelAsset {
  std::string path;  // as the level names it ("models/hero.gltf")
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // the scene's root nodes, in file order
  std::vector<ModelMesh> meshes;
  // Prototypes: every renderer a Model builds gets its own copy.
  std::vector<std::shared_ptr<const Material>> materials;
  std::vector<ModelSkin> skins;
  std::vector<AnimationClip> clips;

  const AnimationClip* findClip(std::string_view name) const;
  // The first node with that name, or -1.
  int findNode(std::string_view name) const;
};

// [SECTION] Loading
// Reads a .gltf (embedded or beside-the-file buffers and images) or .glb
// file and checks everything later code indexes by, before any of it is
// read: buffer views and images inside their buffers, accessors inside their
// views, node, mesh, skin, material, texture, sampler and accessor indices,
// one parent per node, no cycles and no deeper than limits::kHierarchyDepth,
// vertex indices and weighted joints in range, animation keys in increasing
// time with as many values as keys. Any file may be hostile: a file over
// limits::kModelFileBytes is refused before it is read, and so is a .glb
// whose chunks do not fit it, JSON nested too deep or holding too many
// values, and a file whose accessors would take more memory than a model
// may. Beside-the-file buffers and images are read only from the model's
// folder and below, only regular files, together within the same limit.
// A file that fails is refused (null) with one message "<label>: <problem>"
// in `error`; `label` is the name the level used for it.
std::shared_ptr<const ModelAsset> loadModel(const std::filesystem::path& file,
                                            const std::string& label, std::string* error);
// The same from bytes already in memory (a .glb is told by its magic);
// relative buffer and image files are read from `baseDir`.
std::shared_ptr<const ModelAsset> loadModelFromMemory(std::string_view bytes,
                                                      const std::string& label,
                                                      const std::filesystem::path& baseDir,
                                                      std::string* error);

// [SECTION] ModelCache
// Files by their path inside assets/, each read once; a refused file is
// remembered with its message so that fifty clones do not read it fifty times.
class ModelCache {
 public:
  explicit ModelCache(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}
  std::shared_ptr<const ModelAsset> get(std::string_view path, std::string* error);
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::shared_ptr<const ModelAsset> asset;
    std::string error;
  };
  std::filesystem::path assetsDir_;
  std::map<std::string, Entry, std::less<>> entries_;
};

// The engine's cache (Engine::models()) as seen from a scene.
ModelCache* modelCache(const Scene& scene);

// [SECTION] Model
// Registered for level files as "Model" with the field `model`, a path inside
// assets/ ("models/hero.gltf"). The level load refuses a model file that does
// not load. When the component registers, it builds the model's nodes as
// child objects of its own object, named as the nodes, at the nodes' local
// transforms: a node with a mesh gets a MeshFilter and a MeshRenderer, one
// with a skin a SkinnedMeshRenderer whose skeleton is the joints' objects.
// Each renderer gets its own copies of the materials.
//
// Level data can add to a node: an object the level placed as a direct child
// of the Model's object, named as a node, becomes that node's object. It is
// moved to where the node sits in the tree, takes the node's local transform
// and its mesh, and keeps its own components, so references in the level (a
// sword's preset tween) reach it; a renderer placed on it keeps its settings.
//
// A model with clips and an Animator on its object or an ancestor is posed
// every frame by the animation poses (animation_pose.h).
class Model : public Component {
 public:
  AssetPath model;

  static void declareFields(FieldList<Model>& f);
  std::string validateFields();

  void awake() override;

  // Builds the node tree from an asset already loaded (awake builds the
  // file's; tests hand one in); does nothing if this model has been built.
  void build(std::shared_ptr<const ModelAsset> asset);
  bool built() const { return built_; }
  const std::shared_ptr<const ModelAsset>& asset() const { return asset_; }
  // The object built for node `index`, or null (not built, or destroyed).
  GameObject* nodeObject(int index) const;
  // The object of the first node with that name, or null.
  GameObject* findNode(std::string_view name) const;

 private:
  std::shared_ptr<const ModelAsset> asset_;
  std::vector<Ref<GameObject>> nodes_;
  bool built_ = false;
};

}  // namespace dc
