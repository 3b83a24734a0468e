// Meshes on the GPU: one vertex array per mesh, uploaded on first use and
// again whenever the mesh's revision moves (a re-baked trail copy), dropped
// once nobody holds the mesh any more.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/math.h"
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

// A stretch of a submesh's indices whose triangles lie in one quarter of the
// mesh's box, with the box around their corners.
struct IndexCell {
  uint32_t firstIndex = 0, indexCount = 0;
  Vec3 lo{0}, hi{0};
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
  // The same triangles for the flat-face programs (see facetedCorners in
  // mesh_faces.h): each flat face's corners but its last share a vertex with
  // every other corner in their place.
  VertexArray facetedVertexArray;
  Buffer facetedIndices;
  // Those again with each submesh's flat faces in quarters (see cells), for
  // opaque draws only: a blended one shows its triangles' order.
  VertexArray quarteredVertexArray;
  Buffer quarteredIndices;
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
  // Per submesh, whether every vertex of its flat faces ([0]) and of the
  // rest ([1]) follows a single joint with its whole weight (always in the
  // first slot): skinned with one matrix instead of a blend of four.
  std::vector<std::array<bool, 2>> oneJoint;
  // Static meshes: per submesh, its flat faces in quarters of the box, one
  // after the other in quarteredIndices, neighbours next to each other. A
  // wide mesh (a ground tile) then reads the shadow map only in the quarters
  // a shadow can reach.
  std::vector<std::vector<IndexCell>> cells;
  // A closed surface seen from outside hides its back faces: they need not
  // be drawn.
  bool closed = false;
  // A sphere around every vertex in the mesh's own space (bind pose for a
  // skinned mesh), for culling.
  float bounds[4] = {0, 0, 0, 0};
  // The box around every vertex in the mesh's own space (bind pose).
  Vec3 boxMin{0}, boxMax{0};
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
