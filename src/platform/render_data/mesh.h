// Meshes and the components that show them.
//
// [SECTION] Mesh         — vertex streams, triangle indices, submeshes
// [SECTION] Renderers    — what every renderer shares: materials, shadows, how it shows
// [SECTION] MeshFilter   — the mesh holder of an object
// [SECTION] MeshRenderer — draws its object's MeshFilter mesh
//
// Meshes are plain data shared by shared_ptr: a model's meshes are shared by
// every instance of it, and a baked copy's mesh is owned by whoever bakes it
// and handed to a MeshFilter. The renderer re-uploads a mesh when its
// `revision` changes, so whoever rewrites a mesh in place calls `touch()`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

class Material;

// [SECTION] Mesh
// A run of the index list drawn with one material (a glTF primitive).
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct Mesh {
  std::string name;
  // One entry per vertex in each stream that is present; normals, uvs and
  // colors may be empty (the renderer then uses a flat normal, uv 0 and white).
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Vec4> colors;
  // Skinned meshes only: four joints per vertex (indices into the skeleton's
  // joint list) and their weights.
  std::vector<glm::u16vec4> joints;
  std::vector<Vec4> weights;
  // Triangles, three indices each; every index is below vertexCount().
  std::vector<uint32_t> indices;
  // Empty means one submesh covering every index.
  std::vector<SubMesh> submeshes;
  uint64_t revision = 0;
  // Left by a skinned bake (SkinnedMeshRenderer::BakeMesh): the mesh whose
  // uvs, colours, indices and submeshes it copied, at which of its
  // revisions, and the revision it left this mesh at. While all three hold,
  // the next bake of that source finds those streams in place: an afterimage
  // is baked again and again from the same character.
  struct BakeOrigin {
    std::weak_ptr<const Mesh> source;
    uint64_t sourceRevision = 0;
    uint64_t revision = 0;
  };
  BakeOrigin bakedFrom;

  size_t vertexCount() const { return positions.size(); }
  bool skinned() const { return !joints.empty(); }
  size_t submeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
  SubMesh submesh(size_t i) const;
  // Marks the contents as changed.
  void touch() { ++revision; }
  // Checks that the streams agree in length, indices are in range and come in
  // threes, and submeshes lie inside the index list; the first problem found
  // goes to `problem`.
  bool valid(std::string* problem) const;
};

// [SECTION] Renderers
// The refusal of a `seeThrough` outside [0, 1], or "".
std::string validateSeeThrough(float seeThrough);

// Materials and the shadow flags, shared by MeshRenderer and SkinnedMeshRenderer.
// Submesh i draws with material i, or the last one when there are fewer.
class RendererComponent : public Component {
 public:
  bool castShadows = true;
  // Drawn into the sun's shadow map only (when it casts shadows), never seen:
  // a low-detail stand-in that casts a detailed mesh's shadow for it, the
  // detailed one casting none. Every renderer receives shadows either way.
  bool shadowsOnly = false;
  // Where something nearer hides it, drawn again over that at this opacity
  // (0: not at all), so a marker on the ground still reads under a character
  // standing on it. Level data; 0 to 1.
  float seeThrough = 0;
  // Added to every vertex's world position when drawn (the shadow included)
  // and nowhere else: the object, its children and its colliders stay where
  // they are. A defeated body sinks out of view this way while the game
  // keeps its object in place. Set by code, not level data.
  Vec3 drawOffset{0};

  // The first material (null when there is none).
  const std::shared_ptr<Material>& material() const;
  // Sets the first material, keeping any others.
  void setMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
  void setMaterials(std::vector<std::shared_ptr<Material>> materials);

 private:
  std::vector<std::shared_ptr<Material>> materials_;
};

// [SECTION] MeshFilter
class MeshFilter : public Component {
 public:
  static void declareFields(FieldList<MeshFilter>&) {}

  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<const Mesh> mesh_;
};

// [SECTION] MeshRenderer
// Registered for level files as "MeshRenderer" with the fields `castShadows`
// and `shadowsOnly`.
class MeshRenderer : public RendererComponent {
 public:
  static void declareFields(FieldList<MeshRenderer>& f) {
    f.add("castShadows", &MeshRenderer::castShadows);
    f.add("shadowsOnly", &MeshRenderer::shadowsOnly);
    f.add("seeThrough", &MeshRenderer::seeThrough);
  }
  std::string validateFields() const { return validateSeeThrough(seeThrough); }
};

}  // namespace dc
