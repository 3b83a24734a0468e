// What a generated model is before it becomes glTF: a node tree, flat-shaded
// meshes, an optional skin and animation clips. The builders of each model
// fill one in; the writer turns it into a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "mesh_builder.h"

namespace dc::art {

using Quat = glm::quat;
using Vec4 = glm::vec4;

// Both sample the palette texture; they differ in how the surface shines.
enum class Material { Matte, Metal };

struct MeshPart {
  std::string name;
  std::vector<Vertex> vertices;  // three per triangle
  Material material = Material::Matte;
  bool skinned = false;
};

struct Node {
  std::string name;
  int parent = -1;
  Vec3 translation{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  int mesh = -1;
  bool skinned = false;  // the mesh is deformed by the asset's skin
  // The flags of the renderer the game gives the node, written to its
  // `extras` when they are not the defaults (docs/art.md).
  bool castShadows = true;
  bool shadowsOnly = false;
};

enum class ChannelPath { Translation, Rotation, Scale };

// One animated property of one node, sampled linearly between keys.
struct Channel {
  int node = -1;
  ChannelPath path = ChannelPath::Rotation;
  std::vector<float> times;
  std::vector<Vec4> values;  // xyz for translations and scales, xyzw for rotations
};

struct Clip {
  std::string name;
  std::vector<Channel> channels;
};

struct Skin {
  std::vector<int> joints;  // node indices; the first is the skeleton's root
};

struct Asset {
  std::string name;  // file stem, e.g. "hero"
  std::vector<Node> nodes;
  std::vector<MeshPart> meshes;
  std::optional<Skin> skin;
  std::vector<Clip> clips;

  int addNode(std::string nodeName, int parentNode, const Vec3& translation = Vec3(0.0f),
              const Quat& rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Adds a mesh and a node that shows it.
  int addMeshNode(std::string nodeName, int parentNode, const MeshBuilder& mesh,
                  Material material = Material::Matte, const Vec3& translation = Vec3(0.0f));
  int findNode(std::string_view nodeName) const;  // -1 when there is none
  // The node's transform in the model's space at rest (no clip applied).
  Mat4 restWorld(int node) const;
};

}  // namespace dc::art
