/*
 * Loads model files through a cache and turns them into a tree of scene objects with renderers.
 * validateFields fetches the asset, awake() fetches it if that has not happened, and build() does
 * the construction once, guarded by `built_`. Building first makes or adopts an object for each
 * node reached from the roots, then attaches meshes, skeletons and materials, and finally
 * registers the model with the animation poses. The `nodes_` list follows the asset's node order,
 * so a node index from the file also finds its object.
 */
#include "platform/render_data/model.h"

#include "platform/animation/animation_pose.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render_data/skinned_mesh.h"
#include "platform/storage/paths.h"

namespace dc {

// [SECTION] ModelAsset

const AnimationClip* ModelAsset::findClip(std::string_view name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

int ModelAsset::findNode(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return int(i);
  return -1;
}

// [SECTION] ModelCache

std::shared_ptr<const ModelAsset> ModelCache::get(std::string_view path, std::string* error) {
  auto it = entries_.find(path);
  // A failed load is stored as well, with its message, so asking again for the same path reports
  // the same error without touching the file.
  if (it == entries_.end()) {
    Entry e;
    const std::string label(path);
    std::string problem;
    if (auto file = resolveAsset(assetsDir_, path, &problem))
      e.asset = loadModel(*file, label, &e.error);
    else
      e.error = label + ": " + problem;
    it = entries_.emplace(label, std::move(e)).first;
  }
  if (!it->second.asset && error) *error = it->second.error;
  return it->second.asset;
}

ModelCache* modelCache(const Scene& scene) {
  return &scene.engine().models();
}

// [SECTION] Model

void Model::declareFields(FieldList<Model>& f) {
  f.add("model", &Model::model);
}

namespace {

std::shared_ptr<const ModelAsset> loadFor(const Component& c, const std::string& path,
                                          std::string* error) {
  return c.engine().models().get(path, error);
}

// A node's renderer, with the shadow flags the file gives it.
template <typename R>
R& addRenderer(GameObject& o, const ModelNode& node) {
  R& r = o.addComponent<R>();
  r.castShadows = node.castShadows;
  r.shadowsOnly = node.shadowsOnly;
  return r;
}

}  // namespace

std::string Model::validateFields() {
  if (model.value.empty()) return "field 'model' names no file";
  std::string error;
  // The asset is kept, so awake() need not look it up again.
  asset_ = loadFor(*this, model.value, &error);
  return asset_ ? std::string() : error;
}

void Model::awake() {
  if (built_) return;
  if (!asset_) {
    std::string error;
    asset_ = loadFor(*this, model.value, &error);
    if (!asset_) {
      engine().log().line("model " + gameObject().path() + ": " + error);
      // `built_` is still false here, so a later build() with an asset can succeed.
      return;
    }
  }
  build(asset_);
}

GameObject* Model::nodeObject(int index) const {
  // Gives null for an index out of range, including the -1 of a failed name search, and for a node
  // that got no object.
  return index >= 0 && size_t(index) < nodes_.size() ? nodes_[size_t(index)].get() : nullptr;
}

GameObject* Model::findNode(std::string_view name) const {
  return asset_ ? nodeObject(asset_->findNode(name)) : nullptr;
}

void Model::build(std::shared_ptr<const ModelAsset> asset) {
  if (built_ || !asset) return;
  built_ = true;
  asset_ = std::move(asset);
  const ModelAsset& a = *asset_;
  GameObject& self = gameObject();
  Scene& scene = self.scene();

  // Objects the level placed under the model to stand for named nodes.
  std::vector<GameObject*> placed;
  // Listed before any node is created, so objects made below are not mistaken for ones the level
  // placed.
  for (size_t i = 0; i < self.childCount(); ++i) placed.push_back(self.child(i));
  auto takePlaced = [&placed](const std::string& name) -> GameObject* {
    for (GameObject*& o : placed)
      if (o && o->name() == name) {
        GameObject* found = o;
        // Clearing the entry means each placed object is used once; two nodes with the same name
        // take two different objects.
        o = nullptr;
        return found;
      }
    return nullptr;
  };

  // Parents before children: the file's tree walked from its roots.
  nodes_.assign(a.nodes.size(), Ref<GameObject>());
  // Pushed in reverse so that the first root is popped first: roots A, B go in as B, A. Children
  // are pushed the same way below, which keeps the file's order among siblings.
  std::vector<int> stack(a.roots.rbegin(), a.roots.rend());
  while (!stack.empty()) {
    const int index = stack.back();
    stack.pop_back();
    const ModelNode& node = a.nodes[size_t(index)];
    // A node is pushed only after its parent was handled, so the parent's entry is already filled.
    // A negative parent means a root, which goes directly under the model's own object.
    GameObject* parent = node.parent >= 0 ? nodes_[size_t(node.parent)].get() : &self;
    if (!parent) continue;
    GameObject* o = takePlaced(node.name);
    if (o)
      o->setParent(parent);
    else
      o = &scene.createObject(node.name, parent);
    // The file's rest pose replaces whatever local pose a placed object had in the level.
    o->setLocalPosition(node.rest.translation);
    o->setLocalRotation(node.rest.rotation);
    o->setLocalScale(node.rest.scale);
    nodes_[size_t(index)] = Ref<GameObject>(o);
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back(*it);
  }

  // Renderers once every joint exists.
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    const ModelNode& node = a.nodes[i];
    GameObject* o = nodes_[i].get();
    // Skips nodes without a mesh and those the walk from the roots did not reach, whose entry is
    // still empty.
    if (!o || node.mesh < 0) continue;
    const ModelMesh& mesh = a.meshes[size_t(node.mesh)];
    std::vector<std::shared_ptr<Material>> materials;
    for (int m : mesh.materials) {
      // Each instance gets its own copy, so recolouring one model leaves the others alone; the
      // textures are still shared. A negative index means no material was given, and a plain lit
      // one takes its place.
      if (m >= 0)
        materials.push_back(std::make_shared<Material>(*a.materials[size_t(m)]));
      else
        materials.push_back(std::make_shared<Material>(*findShader("Lumaveil/lit")));
    }
    // A renderer the level already put on a placed object keeps its settings
    // (a sword that casts no shadow) and gets the node's mesh.
    if (node.skin >= 0) {
      const ModelSkin& skin = a.skins[size_t(node.skin)];
      Skeleton skeleton;
      // A joint may come later in the file than the node using it, which is why this waits until
      // the whole tree stands. Joints keep the skin's order, so they line up with its inverse bind
      // matrices.
      for (int j : skin.joints) skeleton.joints.push_back(Ref<GameObject>(nodeObject(j)));
      skeleton.inverseBindMatrices = skin.inverseBindMatrices;
      auto* r = o->getComponent<SkinnedMeshRenderer>();
      if (!r) r = &addRenderer<SkinnedMeshRenderer>(*o, node);
      r->setSharedMesh(mesh.mesh);
      r->setSkeleton(std::move(skeleton));
      r->setMaterials(std::move(materials));
    } else {
      auto* filter = o->getComponent<MeshFilter>();
      if (!filter) filter = &o->addComponent<MeshFilter>();
      filter->setMesh(mesh.mesh);
      auto* r = o->getComponent<MeshRenderer>();
      if (!r) r = &addRenderer<MeshRenderer>(*o, node);
      r->setMaterials(std::move(materials));
    }
  }

  // Comes last, when the objects and renderers are complete; a scene without that system skips it.
  if (auto* poses = scene.system<AnimationPoses>()) poses->add(*this);
}

}  // namespace dc
