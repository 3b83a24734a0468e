#include "platform/skinned_mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene.h"

namespace dc {

namespace {

template <class T>
void copyInto(std::vector<T>& to, const std::vector<T>& from) {
  // assign keeps the capacity it has, so a repeated bake does not allocate.
  to.assign(from.begin(), from.end());
}

}  // namespace

Mat4 SkinnedMeshRenderer::bakeSpace() const {
  const GameObject& o = gameObject();
  return glm::translate(Mat4(1), o.position()) * glm::mat4_cast(o.rotation());
}

void SkinnedMeshRenderer::skinMatrices(const Mat4& worldToSpace, std::vector<Mat4>& out) const {
  const size_t n = skeleton_.joints.size();
  out.resize(n);
  const Mat4 unskinned = worldToSpace * gameObject().localToWorld();
  for (size_t j = 0; j < n; ++j) {
    GameObject* joint = skeleton_.joints[j].get();
    if (!joint) {
      out[j] = unskinned;
      continue;
    }
    const Mat4 inverseBind =
        j < skeleton_.inverseBindMatrices.size() ? skeleton_.inverseBindMatrices[j] : Mat4(1);
    out[j] = worldToSpace * joint->localToWorld() * inverseBind;
  }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
  if (!mesh_) {
    out.positions.clear();
    out.normals.clear();
    out.uvs.clear();
    out.colors.clear();
    out.joints.clear();
    out.weights.clear();
    out.indices.clear();
    out.submeshes.clear();
    out.touch();
    return;
  }
  const Mesh& src = *mesh_;
  const Mat4 worldToSpace = glm::inverse(bakeSpace());
  skinMatrices(worldToSpace, palette_);
  // What a vertex without weights follows: the object's own transform, seen
  // from the bake space (that is, its scale alone).
  const Mat4 unskinned = worldToSpace * gameObject().localToWorld();

  const size_t n = src.vertexCount();
  const bool hasNormals = src.normals.size() == n;
  const bool skinned = src.joints.size() == n && src.weights.size() == n;
  const size_t jointCount = palette_.size();
  out.positions.resize(n);
  out.normals.resize(hasNormals ? n : 0);
  for (size_t v = 0; v < n; ++v) {
    Mat4 m(0);
    float total = 0;
    if (skinned) {
      const glm::u16vec4 j = src.joints[v];
      const Vec4 w = src.weights[v];
      for (int k = 0; k < 4; ++k) {
        if (w[k] <= 0 || j[k] >= jointCount) continue;
        m += palette_[j[k]] * w[k];
        total += w[k];
      }
    }
    // The divider is what a vertex waits on: most hang from one joint at full
    // weight and need no rescaling.
    if (total <= 0)
      m = unskinned;
    else if (total != 1)
      m *= 1 / total;
    out.positions[v] = Vec3(m * Vec4(src.positions[v], 1));
    if (hasNormals) {
      // Exact for rotations and uniform scale, which is what skeletons carry.
      const Vec3 nrm = glm::mat3(m) * src.normals[v];
      const float len = glm::length(nrm);
      out.normals[v] = len > 1e-12f ? nrm * (1 / len) : src.normals[v];
    }
  }
  copyInto(out.uvs, src.uvs);
  copyInto(out.colors, src.colors);
  copyInto(out.indices, src.indices);
  copyInto(out.submeshes, src.submeshes);
  out.joints.clear();
  out.weights.clear();
  if (out.name != src.name) out.name = src.name;
  out.touch();
}

}  // namespace dc
