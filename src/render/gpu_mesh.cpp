#include "render/gpu_mesh.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/render_data/mesh.h"
#include "render/mesh_faces.h"

namespace dc::gl {

namespace {

// Joints and weights from the bound skin buffer: the draw and the shadow pass
// read them at the same attribute slots.
void skinAttributes() {
  const auto skinStride = GLsizei(sizeof(SkinVertex));
  glEnableVertexAttribArray(4);
  glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, skinStride, (void*)offsetof(SkinVertex, joints));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, skinStride, (void*)offsetof(SkinVertex, weights));
}

// Every vertex stream at its slot, from the mesh's buffers.
void vertexAttributes(const GpuMesh& mesh) {
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.id());
  const auto stride = GLsizei(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(Vertex, color));
  if (mesh.skinned) {
    glBindBuffer(GL_ARRAY_BUFFER, mesh.skin.id());
    skinAttributes();
  } else {
    glDisableVertexAttribArray(4);
    glDisableVertexAttribArray(5);
  }
}

uint8_t toByte(float v) {
  return uint8_t(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Vertex vertexOf(const Mesh& m, uint32_t i, Vec3 normal) {
  Vertex v{};
  const Vec3 p = m.positions[i];
  v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
  v.normal[0] = normal.x, v.normal[1] = normal.y, v.normal[2] = normal.z;
  if (i < m.uvs.size()) v.uv[0] = m.uvs[i].x, v.uv[1] = m.uvs[i].y;
  const Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1);
  v.color[0] = toByte(c.r), v.color[1] = toByte(c.g), v.color[2] = toByte(c.b);
  v.color[3] = toByte(c.a);
  return v;
}

SkinVertex skinOf(const Mesh& m, uint32_t i) {
  SkinVertex s{};
  Vec4 w = i < m.weights.size() ? m.weights[i] : Vec4(0);
  if (i < m.joints.size())
    for (int k = 0; k < 4; ++k) {
      s.joints[k] = m.joints[i][k];
      // The shaders hold a fixed number of joints; one past it carries nothing.
      if (s.joints[k] >= kMaxJoints) s.joints[k] = 0, w[k] = 0;
    }
  const float sum = w.x + w.y + w.z + w.w;
  // Weights are blended by their sum; a vertex with none keeps zeros, and the
  // skinning shader then holds it to the renderer's object.
  w = sum > 1e-6f ? w / sum : Vec4(0);
  // A vertex carried by one joint alone has it first (its weight is then
  // exactly one), so the one-joint shaders need read only that slot.
  int carrying = 0, last = 0;
  for (int k = 0; k < 4; ++k)
    if (w[k] > 0) ++carrying, last = k;
  if (carrying == 1) {
    std::swap(s.joints[0], s.joints[last]);
    std::swap(w[0], w[last]);
  }
  for (int k = 0; k < 4; ++k) s.weights[k] = w[k];
  return s;
}

// A sphere around each joint's vertices (weight above zero), and one around
// the vertices no joint carries.
void jointSpheres(const Mesh& mesh, const std::vector<SkinVertex>& skin, GpuMesh& out) {
  out.jointBounds.clear();
  out.unjointedBounds = Vec4(0, 0, 0, -1);
  if (skin.empty()) return;
  struct Box {
    Vec3 lo{1e30f}, hi{-1e30f};
  };
  std::vector<Box> boxes(size_t(kMaxJoints) + 1);  // the last: no joint
  // The skin follows the GPU vertices, which a mesh without normals repeats
  // per corner: each corner's position is the mesh's at the same index.
  for (size_t i = 0; i < skin.size(); ++i) {
    const Vec3 p = out.expanded ? mesh.positions[mesh.indices[i]] : mesh.positions[i];
    bool carried = false;
    for (int k = 0; k < 4; ++k)
      if (skin[i].weights[k] > 0) {
        Box& b = boxes[skin[i].joints[k]];
        b.lo = glm::min(b.lo, p), b.hi = glm::max(b.hi, p);
        carried = true;
      }
    if (!carried) {
      Box& b = boxes.back();
      b.lo = glm::min(b.lo, p), b.hi = glm::max(b.hi, p);
    }
  }
  auto sphere = [](const Box& b) {
    if (b.lo.x > b.hi.x) return Vec4(0, 0, 0, -1);
    return Vec4((b.lo + b.hi) * 0.5f, glm::length(b.hi - b.lo) * 0.5f);
  };
  for (int j = 0; j < kMaxJoints; ++j) out.jointBounds.push_back(sphere(boxes[size_t(j)]));
  out.unjointedBounds = sphere(boxes.back());
}

}  // namespace

void uploadMesh(const Mesh& mesh, GpuMesh& out) {
  if (!out.vertexArray) {
    out.vertexArray = VertexArray::make();
    out.vertices = Buffer::make();
    out.indices = Buffer::make();
    out.depthVertexArray = VertexArray::make();
    out.depthIndices = Buffer::make();
    out.facetedVertexArray = VertexArray::make();
    out.facetedIndices = Buffer::make();
    out.quarteredVertexArray = VertexArray::make();
    out.quarteredIndices = Buffer::make();
  }
  out.skinned = mesh.skinned();
  out.coloured = !mesh.colors.empty() && mesh.colors.size() == mesh.positions.size();
  if (out.skinned && !out.skin) out.skin = Buffer::make();
  out.revision = mesh.revision;

  std::vector<Vertex> vertices;
  std::vector<SkinVertex> skin;
  std::vector<uint32_t> indices;
  const bool hasNormals = mesh.normals.size() == mesh.positions.size() && !mesh.normals.empty();
  out.expanded = !hasNormals;
  if (hasNormals) {
    vertices.reserve(mesh.vertexCount());
    for (uint32_t i = 0; i < mesh.vertexCount(); ++i) {
      vertices.push_back(vertexOf(mesh, i, mesh.normals[i]));
      if (out.skinned) skin.push_back(skinOf(mesh, i));
    }
    indices = mesh.indices;
  } else {
    vertices.reserve(mesh.indices.size());
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
      if (a >= mesh.vertexCount() || b >= mesh.vertexCount() || c >= mesh.vertexCount()) continue;
      Vec3 n =
          glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
      const float len = glm::length(n);
      n = len > 1e-12f ? n / len : kUp;
      for (uint32_t i : {a, b, c}) {
        indices.push_back(uint32_t(vertices.size()));
        vertices.push_back(vertexOf(mesh, i, n));
        if (out.skinned) skin.push_back(skinOf(mesh, i));
      }
    }
  }
  out.indexCount = GLsizei(indices.size());
  out.flatIndexCount = flatFacesFirst(mesh, vertices, skin, indices);
  out.oneJoint = oneJointParts(mesh, skin, indices, out.flatIndexCount);
  out.closed = isClosedSurface(vertices, skin, indices);
  const std::vector<uint32_t> depthIndices = sharedCorners(vertices, skin, indices);
  const std::vector<uint32_t> facetedIndices =
      facetedCorners(mesh, vertices, skin, indices, out.flatIndexCount);
  std::vector<uint32_t> quarteredIndices = facetedIndices;
  out.cells.clear();  // a posed mesh's quarters move: it is tested whole
  if (!out.skinned) out.cells = quartersFirst(mesh, vertices, quarteredIndices, out.flatIndexCount);
  Vec3 lo(1e30f), hi(-1e30f);
  for (const Vec3& p : mesh.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  const Vec3 centre = (lo + hi) * 0.5f;
  float radius = 0;
  for (const Vec3& p : mesh.positions) radius = std::max(radius, glm::length(p - centre));
  out.bounds[0] = centre.x, out.bounds[1] = centre.y, out.bounds[2] = centre.z;
  out.bounds[3] = radius;
  out.boxMin = lo, out.boxMax = hi;
  jointSpheres(mesh, skin, out);

  glBindBuffer(GL_ARRAY_BUFFER, out.vertices.id());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  if (out.skinned) {
    glBindBuffer(GL_ARRAY_BUFFER, out.skin.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(SkinVertex)), skin.data(),
                 GL_STATIC_DRAW);
  }
  // The picture's vertex arrays read the same vertices through their own
  // index lists.
  const std::tuple<VertexArray*, Buffer*, const std::vector<uint32_t>*> pictureArrays[] = {
      {&out.vertexArray, &out.indices, &indices},
      {&out.facetedVertexArray, &out.facetedIndices, &facetedIndices},
      {&out.quarteredVertexArray, &out.quarteredIndices, &quarteredIndices}};
  for (auto [array, elements, list] : pictureArrays) {
    glBindVertexArray(array->id());
    vertexAttributes(out);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements->id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->size() * sizeof(uint32_t)), list->data(),
                 GL_STATIC_DRAW);
  }

  // The shadow pass reads positions and skin only, through shared corners.
  glBindVertexArray(out.depthVertexArray.id());
  glBindBuffer(GL_ARRAY_BUFFER, out.vertices.id());
  const auto stride = GLsizei(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
  if (out.skinned) {
    glBindBuffer(GL_ARRAY_BUFFER, out.skin.id());
    skinAttributes();
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.depthIndices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(depthIndices.size() * sizeof(uint32_t)),
               depthIndices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
}

const GpuMesh* MeshCache::get(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return nullptr;
  auto [it, added] = entries_.try_emplace(mesh.get());
  Entry& e = it->second;
  // The same address may now hold a different mesh: the old one was freed.
  if (!added && e.mesh.expired()) {
    e = Entry{};
    added = true;
  }
  if (added || e.gpu.revision != mesh->revision) {
    e.mesh = mesh;
    std::string problem;
    if (!mesh->valid(&problem)) {
      entries_.erase(it);
      return nullptr;
    }
    uploadMesh(*mesh, e.gpu);
    e.gpu.upload = ++uploads_;
  }
  return &e.gpu;
}

void MeshCache::collect() {
  std::erase_if(entries_, [](const auto& kv) { return kv.second.mesh.expired(); });
}

}  // namespace dc::gl
