// Meshes on the GPU: one vertex array per mesh, uploaded on first use and
// again whenever the mesh's revision moves (a re-baked trail copy), dropped
// once nobody holds the mesh any more.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "render/gl_object.h"

namespace dc {
struct Mesh;
}

namespace dc::gl {

// Joints a skinned draw can hold (kMaxJoints in the skinning shaders).
inline constexpr int kMaxJoints = 48;

// The vertex streams as the GPU holds them.
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

struct SkinVertex {
  uint16_t joints[4];
  float weights[4];
};

struct GpuMesh {
  VertexArray vertexArray;
  Buffer vertices;
  Buffer skin;  // joints and weights, skinned meshes only
  Buffer indices;
  // The same triangles in the same order for the shadow pass, which needs
  // positions only: corners in the same place (with the same skin) are
  // shared, so each is transformed once.
  VertexArray depthVertexArray;
  Buffer depthIndices;
  uint64_t revision = 0;
  // Counts uploads across the cache: a new number means new contents, even
  // at the address of a mesh that is gone.
  uint64_t upload = 0;
  GLsizei indexCount = 0;
  // A mesh without normals is drawn flat: its triangles are split so each
  // has its own vertices, and index i then means vertex i.
  bool expanded = false;
  bool skinned = false;
  bool coloured = false;  // has its own vertex colours (else they read white)
  // Per submesh, how many of its indices (from its first) make flat faces:
  // triangles whose corners share one normal, texture coordinate, colour and
  // skin, so that they look the same all over (flat-shaded palette art). The
  // upload puts each submesh's flat faces first, keeping their order.
  std::vector<uint32_t> flatIndexCount;
  // A closed surface seen from outside hides its back faces: they need not
  // be drawn.
  bool closed = false;
  // A sphere around every vertex in the mesh's own space (bind pose for a
  // skinned mesh), for culling.
  float bounds[4] = {0, 0, 0, 0};
  // Skinned meshes: per joint, a sphere (bind pose) around the vertices it
  // carries, and one around those no joint carries; radius < 0 for none.
  std::vector<Vec4> jointBounds;
  Vec4 unjointedBounds{0, 0, 0, -1};
};

class MeshCache {
 public:
  // The GPU copy of `mesh`, uploading it when new or changed. Null for a mesh
  // with nothing to draw.
  const GpuMesh* get(const std::shared_ptr<const Mesh>& mesh);
  // Forgets meshes that are gone (once a frame).
  void collect();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    GpuMesh gpu;
  };
  std::unordered_map<const Mesh*, Entry> entries_;
  uint64_t uploads_ = 0;
};

// Uploads `mesh` into `out` (its GL objects made when missing).
void uploadMesh(const Mesh& mesh, GpuMesh& out);

}  // namespace dc::gl
