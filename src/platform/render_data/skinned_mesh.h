// Skinned meshes: a mesh deformed by a skeleton of scene objects, and the
// CPU bake of its current pose.
//
// Skinning follows glTF: a vertex in the mesh's bind pose is carried by each
// of its joints as  world(joint) × inverseBind(joint) × vertex, blended by its
// weights, so the mesh lands where the skeleton is; the transform of the
// renderer's own object does not move the skinned vertices (only where the
// bake expresses them, see `BakeMesh`). Weights are normalised by their sum;
// a vertex with no weight (or a mesh without joints) follows the renderer's
// object as a plain mesh would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/render_data/mesh.h"

namespace dc {

class GameObject;

struct Skeleton {
  std::vector<Ref<GameObject>> joints;
  // One per joint; a missing entry reads as the identity.
  std::vector<Mat4> inverseBindMatrices;
};

// Registered for level files as "SkinnedMeshRenderer" with the fields
// `castShadows`, `shadowsOnly` and `seeThrough`; models set up its mesh,
// skeleton and materials.
class SkinnedMeshRenderer : public RendererComponent {
 public:
  static void declareFields(FieldList<SkinnedMeshRenderer>& f) {
    f.add("castShadows", &SkinnedMeshRenderer::castShadows);
    f.add("shadowsOnly", &SkinnedMeshRenderer::shadowsOnly);
    f.add("seeThrough", &SkinnedMeshRenderer::seeThrough);
  }
  std::string validateFields() const { return validateSeeThrough(seeThrough); }

  const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
  const Skeleton& skeleton() const { return skeleton_; }
  void setSkeleton(Skeleton skeleton) { skeleton_ = std::move(skeleton); }

  // The object's world position and rotation without its scale: the space a
  // bake is expressed in.
  Mat4 bakeSpace() const;

  // One matrix per joint taking bind-pose vertices to `worldToSpace` × world
  // (pass the identity for world space, as the renderer draws). A joint whose
  // object is gone holds the vertices as the renderer's object would.
  void skinMatrices(const Mat4& worldToSpace, std::vector<Mat4>& out) const;

  // Freezes the current pose into `out`, replacing its contents: positions
  // and normals skinned, uvs, colours, indices and submeshes copied, no
  // joints or weights (the result is a plain mesh). Vertices are in the space
  // of this renderer's object without its scale: a copy placed at this
  // object's world position and rotation, with scale 1, overlays the
  // character exactly, whatever the character's scale. Once `out` has held a
  // bake of this mesh, baking again allocates nothing.
  void BakeMesh(Mesh& out);

 private:
  // The matrix of a vertex hanging from several joints (or from one at a
  // weight other than 1): the palette blended by its weights over their sum,
  // written to `out`; `unskinned` when none of its weights counts.
  const Mat4& blend(glm::u16vec4 joints, Vec4 weights, const Mat4& unskinned, Mat4& out) const;
  // One stream of the mesh (positions or normals) in bake order. Each value
  // hanging the same way is skinned once (a faceted mesh repeats a corner
  // for every face that meets there): those on one joint at full weight
  // grouped by joint, so a run shares one matrix, then the others; every
  // vertex then takes its value's result.
  struct BakeStream {
    std::vector<uint32_t> sources;  // a vertex holding each distinct value, in bake order
    std::vector<uint32_t> runEnds;  // per joint: where its run in `sources` ends
    std::vector<uint32_t> of;       // per vertex: its value's place in `sources`
    std::vector<Vec3> skinned;      // per distinct value: what the bake made of it
  };
  // Made again when the mesh, its revision or the skeleton's size changes;
  // the mesh is held so that its address cannot be a new mesh's.
  struct BakePlan {
    std::shared_ptr<const Mesh> mesh;
    uint64_t revision = 0;
    size_t jointCount = 0;
    BakeStream positions, normals;
  };
  void planStream(const std::vector<Vec3>& values, BakeStream& stream) const;
  // Whether `out` still holds the uvs, colours, indices and submeshes an
  // earlier bake of this renderer's mesh copied into it.
  bool holdsCopiedStreams(const Mesh& out) const;
  template <class Skin>
  void bakeStream(BakeStream& stream, const std::vector<Vec3>& values, const Mat4& unskinned,
                  Skin skin, std::vector<Vec3>& out);

  std::shared_ptr<const Mesh> mesh_;
  Skeleton skeleton_;
  std::vector<Mat4> palette_;  // reused by every bake
  BakePlan plan_;
};

}  // namespace dc
