/*
 * Keeps the model's tree as flat lists in which nodes name their parent and mesh by index. These
 * methods only append, so an index they return stays good while more nodes are added.
 */
#include "asset.h"

#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace dc::art {

int Asset::addNode(std::string nodeName, int parentNode, const Vec3& translation,
                   const Quat& rotation) {
  Node n;
  n.name = std::move(nodeName);
  n.parent = parentNode;
  n.translation = translation;
  n.rotation = rotation;
  nodes.push_back(std::move(n));
  return static_cast<int>(nodes.size()) - 1;
}

int Asset::addMeshNode(std::string nodeName, int parentNode, const MeshBuilder& mesh,
                       Material material, const Vec3& translation) {
  MeshPart part;
  // Copied, since the name is moved into the node further down.
  part.name = nodeName;
  part.vertices = mesh.vertices();
  part.material = material;
  meshes.push_back(std::move(part));
  const int node = addNode(std::move(nodeName), parentNode, translation);
  nodes[node].mesh = static_cast<int>(meshes.size()) - 1;
  return node;
}

int Asset::findNode(std::string_view nodeName) const {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name == nodeName) return static_cast<int>(i);
  }
  return -1;
}

Mat4 Asset::restWorld(int node) const {
  Mat4 m(1.0f);
  // Climbs to the root, putting each parent's transform on the left: a node at x = 1 under a root
  // at x = 2 with scale 2 ends at 2 + 2 * 1 = 4.
  for (int i = node; i >= 0; i = nodes[i].parent) {
    const Node& n = nodes[i];
    const Mat4 local = glm::translate(Mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation) *
                       glm::scale(Mat4(1.0f), n.scale);
    m = local * m;
  }
  return m;
}

}  // namespace dc::art
