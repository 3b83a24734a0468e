#include "platform/render_data/skinned_mesh.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene.h"

namespace dc {

namespace {

template <class T>
void copyInto(std::vector<T>& to, const std::vector<T>& from) {
  // assign keeps the capacity it has, so a repeated bake does not allocate.
  to.assign(from.begin(), from.end());
}

// The joint a vertex hangs from alone at full weight, or -1. Nearly every
// vertex of a character is of that kind, and its matrix is then the joint's
// own: blending it (a zeroed matrix plus one weighted by 1) only costs time.
int soleJoint(glm::u16vec4 joints, Vec4 weights, size_t jointCount) {
  int sole = -1;
  for (int k = 0; k < 4; ++k) {
    if (weights[k] <= 0 || joints[k] >= jointCount) continue;
    if (sole >= 0 || weights[k] != 1) return -1;
    sole = joints[k];
  }
  return sole;
}

// A point carried by `m`: glm's m × (p, 1) term for term, without the w
// row nobody reads.
Vec3 skinPoint(const Mat4& m, Vec3 p) {
  return {(m[0][0] * p.x + m[1][0] * p.y) + (m[2][0] * p.z + m[3][0]),
          (m[0][1] * p.x + m[1][1] * p.y) + (m[2][1] * p.z + m[3][1]),
          (m[0][2] * p.x + m[1][2] * p.y) + (m[2][2] * p.z + m[3][2])};
}

// The normal carried by `m`, of unit length. Exact for rotations and uniform
// scale, which is what skeletons carry. The sums are glm's mat3(m) × normal
// term for term, taken on the matrix in place.
Vec3 skinNormal(const Mat4& m, Vec3 n) {
  const Vec3 turned{m[0][0] * n.x + m[1][0] * n.y + m[2][0] * n.z,
                    m[0][1] * n.x + m[1][1] * n.y + m[2][1] * n.z,
                    m[0][2] * n.x + m[1][2] * n.y + m[2][2] * n.z};
  const float len = glm::length(turned);
  return len > 1e-12f ? turned * (1 / len) : n;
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

const Mat4& SkinnedMeshRenderer::blend(glm::u16vec4 joints, Vec4 weights, const Mat4& unskinned,
                                       Mat4& out) const {
  out = Mat4(0);
  float total = 0;
  for (int k = 0; k < 4; ++k) {
    if (weights[k] <= 0 || joints[k] >= palette_.size()) continue;
    out += palette_[joints[k]] * weights[k];
    total += weights[k];
  }
  if (total <= 0) return unskinned;
  if (total != 1) out *= 1 / total;
  return out;
}

void SkinnedMeshRenderer::planStream(const std::vector<Vec3>& values, BakeStream& stream) const {
  const Mesh& src = *mesh_;
  const size_t n = values.size();
  const size_t jointCount = palette_.size();
  const bool skinned = src.joints.size() == n && src.weights.size() == n;
  // Bitwise, so that only values skinned to the very same bits are shared:
  // the vertex's group (its sole joint, or after them all), its value, its
  // joints and its weights.
  using Key = std::array<uint32_t, 10>;
  std::vector<Key> keys(n);
  for (size_t v = 0; v < n; ++v) {
    const glm::u16vec4 j = skinned ? src.joints[v] : glm::u16vec4(0);
    const Vec4 w = skinned ? src.weights[v] : Vec4(0);
    const int sole = skinned ? soleJoint(j, w, jointCount) : -1;
    Key& k = keys[v];
    k[0] = sole >= 0 ? uint32_t(sole) : uint32_t(jointCount);
    std::memcpy(&k[1], &values[v], sizeof(Vec3));
    k[4] = uint32_t(j.x) | uint32_t(j.y) << 16;
    k[5] = uint32_t(j.z) | uint32_t(j.w) << 16;
    std::memcpy(&k[6], &w, sizeof(Vec4));
  }
  // The distinct keys, each kept with its first vertex, found through an
  // open-addressed table (a plan is made while the game plays: no sorting).
  size_t capacity = 16;
  while (capacity < 2 * n) capacity *= 2;
  constexpr uint32_t kEmpty = ~0u;
  std::vector<uint32_t> table(capacity, kEmpty);
  std::vector<uint32_t> firstOf;        // per distinct key: its first vertex
  std::vector<uint32_t> distinctOf(n);  // per vertex: its key's place in firstOf
  for (size_t v = 0; v < n; ++v) {
    uint32_t hash = 2166136261u;
    for (uint32_t word : keys[v]) hash = (hash ^ word) * 16777619u;
    size_t slot = hash & (capacity - 1);
    while (table[slot] != kEmpty && keys[firstOf[table[slot]]] != keys[v])
      slot = (slot + 1) & (capacity - 1);
    if (table[slot] == kEmpty) {
      table[slot] = uint32_t(firstOf.size());
      firstOf.push_back(uint32_t(v));
    }
    distinctOf[v] = table[slot];
  }
  // Then placed by group, keeping their order within it.
  std::vector<uint32_t> groupStart(jointCount + 2, 0);
  for (uint32_t first : firstOf) ++groupStart[keys[first][0] + 1];
  for (size_t g = 1; g < groupStart.size(); ++g) groupStart[g] += groupStart[g - 1];
  stream.runEnds.assign(groupStart.begin() + 1, groupStart.begin() + 1 + ptrdiff_t(jointCount));
  std::vector<uint32_t> place(firstOf.size());
  stream.sources.assign(firstOf.size(), 0);
  for (size_t d = 0; d < firstOf.size(); ++d) {
    place[d] = groupStart[keys[firstOf[d]][0]]++;
    stream.sources[place[d]] = firstOf[d];
  }
  stream.of.resize(n);
  for (size_t v = 0; v < n; ++v) stream.of[v] = place[distinctOf[v]];
  stream.skinned.resize(stream.sources.size());
}

template <class Skin>
void SkinnedMeshRenderer::bakeStream(BakeStream& stream, const std::vector<Vec3>& values,
                                     const Mat4& unskinned, Skin skin, std::vector<Vec3>& out) {
  const Mesh& src = *mesh_;
  const bool skinned = src.joints.size() == values.size() && src.weights.size() == values.size();
  // Plain pointers: through the vectors every store would make the compiler
  // read their bounds again.
  const Vec3* in = values.data();
  const uint32_t* sources = stream.sources.data();
  Vec3* result = stream.skinned.data();
  // A joint's values in one run, its matrix loaded once; then the blended.
  size_t at = 0;
  for (size_t j = 0; j < stream.runEnds.size(); ++j) {
    const Mat4 m = palette_[j];
    for (const size_t end = stream.runEnds[j]; at < end; ++at)
      result[at] = skin(m, in[sources[at]]);
  }
  Mat4 blended;
  for (; at < stream.sources.size(); ++at) {
    const uint32_t v = sources[at];
    const Mat4& m = skinned ? blend(src.joints[v], src.weights[v], unskinned, blended) : unskinned;
    result[at] = skin(m, in[v]);
  }
  const size_t n = stream.of.size();
  out.resize(n);
  Vec3* baked = out.data();
  const uint32_t* of = stream.of.data();
  for (size_t v = 0; v < n; ++v) baked[v] = result[of[v]];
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
  if (plan_.mesh != mesh_ || plan_.revision != src.revision ||
      plan_.jointCount != palette_.size() || plan_.positions.of.size() != n ||
      plan_.normals.of.size() != (hasNormals ? n : 0)) {
    plan_.mesh = mesh_;
    plan_.revision = src.revision;
    plan_.jointCount = palette_.size();
    planStream(src.positions, plan_.positions);
    if (hasNormals)
      planStream(src.normals, plan_.normals);
    else
      plan_.normals = {};
  }
  bakeStream(
      plan_.positions, src.positions, unskinned,
      [](const Mat4& m, Vec3 p) { return skinPoint(m, p); }, out.positions);
  if (hasNormals)
    bakeStream(
        plan_.normals, src.normals, unskinned,
        [](const Mat4& m, Vec3 normal) { return skinNormal(m, normal); }, out.normals);
  else
    out.normals.clear();
  if (!holdsCopiedStreams(out)) {
    copyInto(out.uvs, src.uvs);
    copyInto(out.colors, src.colors);
    copyInto(out.indices, src.indices);
    copyInto(out.submeshes, src.submeshes);
  }
  out.joints.clear();
  out.weights.clear();
  if (out.name != src.name) out.name = src.name;
  out.touch();
  out.bakedFrom = {mesh_, src.revision, out.revision};
}

bool SkinnedMeshRenderer::holdsCopiedStreams(const Mesh& out) const {
  // The same source, alive, by its address and its owner (a weak pointer
  // keeps its owner's record, so a later mesh cannot pass for it), and
  // unchanged on both sides since that bake.
  const Mesh::BakeOrigin& origin = out.bakedFrom;
  const Mesh& src = *mesh_;
  const std::shared_ptr<const Mesh> source = origin.source.lock();
  const bool sameSource =
      source == mesh_ && !source.owner_before(mesh_) && !mesh_.owner_before(source);
  return sameSource && origin.sourceRevision == src.revision && origin.revision == out.revision &&
         out.uvs.size() == src.uvs.size() && out.colors.size() == src.colors.size() &&
         out.indices.size() == src.indices.size() && out.submeshes.size() == src.submeshes.size();
}

}  // namespace dc
