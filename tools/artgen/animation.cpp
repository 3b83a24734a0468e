/*
 * Turns sparse key poses into full animation channels. The Pose setters fill maps by node name;
 * makeClip resolves those names to indices, gathers which nodes each property touches over all
 * keys, then writes one channel per node and property, filling the gaps from the asset's rest
 * transform. Translations come first in the clip, then rotations, then scales, with times and
 * values rounded on the way.
 */
#include "animation.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

namespace dc::art {
namespace {

// Nearest multiple of 1/steps, worked out in double: 0.33333 with 1e4 steps becomes 0.3333.
float round(float v, double steps) {
  return static_cast<float>(std::round(static_cast<double>(v) * steps) / steps);
}

// Rounded so the files do not depend on the last bit of a sine.
Quat tidy(Quat q) {
  q = Quat(round(q.w, 1e6), round(q.x, 1e6), round(q.y, 1e6), round(q.z, 1e6));
  return glm::normalize(q);
}

int nodeOf(const Asset& asset, const std::string& name) {
  const int node = asset.findNode(name);
  if (node < 0) throw std::logic_error("clip keys a node the model lacks: " + name);
  return node;
}

}  // namespace

Quat eulerDegrees(float x, float y, float z) {
  const Quat qx = glm::angleAxis(glm::radians(x), Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(glm::radians(y), Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(glm::radians(z), Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

// A second turn of the same node replaces the first, and in the clip the angles stand in for the
// node's rest rotation instead of adding to it.
Pose& Pose::turn(const std::string& node, float x, float y, float z) {
  rotations_[node] = eulerDegrees(x, y, z);
  return *this;
}

Pose& Pose::move(const std::string& node, const Vec3& offset) {
  offsets_[node] = offset;
  return *this;
}

Pose& Pose::grow(const std::string& node, float factor) {
  scales_[node] = factor;
  return *this;
}

Clip makeClip(const Asset& asset, std::string name, const std::vector<Key>& keys) {
  Clip clip;
  clip.name = std::move(name);
  std::vector<float> times;
  // Every channel copies this list, so value i of a channel belongs to key i.
  for (const Key& k : keys) times.push_back(round(k.time, 1e4));

  // Nodes in the asset's order, so channels come out in a stable order.
  std::set<int> turned, moved, grown;
  for (const Key& k : keys) {
    for (const auto& [n, q] : k.pose.rotations()) turned.insert(nodeOf(asset, n));
    for (const auto& [n, o] : k.pose.offsets()) moved.insert(nodeOf(asset, n));
    for (const auto& [n, s] : k.pose.scales()) grown.insert(nodeOf(asset, n));
  }
  for (int node : moved) {
    Channel c{node, ChannelPath::Translation, times, {}};
    const Node& n = asset.nodes[node];
    for (const Key& k : keys) {
      const auto it = k.pose.offsets().find(n.name);
      const Vec3 t = n.translation + (it == k.pose.offsets().end() ? Vec3(0.0f) : it->second);
      c.values.emplace_back(round(t.x, 1e5), round(t.y, 1e5), round(t.z, 1e5), 0.0f);
    }
    clip.channels.push_back(std::move(c));
  }
  for (int node : turned) {
    Channel c{node, ChannelPath::Rotation, times, {}};
    const Node& n = asset.nodes[node];
    // q and -q are the same rotation. Starting from the rest rotation settles the first key's sign
    // too: with rest at identity, a 270 degree turn about Y has w = -0.707, so it is negated and
    // plays as 90 degrees the other way.
    Quat previous = n.rotation;
    for (const Key& k : keys) {
      const auto it = k.pose.rotations().find(n.name);
      Quat q = tidy(it == k.pose.rotations().end() ? n.rotation : it->second);
      // Keep neighbours in one hemisphere so interpolation takes the short way.
      if (glm::dot(q, previous) < 0.0f) q = -q;
      previous = q;
      c.values.emplace_back(q.x, q.y, q.z, q.w);
    }
    clip.channels.push_back(std::move(c));
  }
  for (int node : grown) {
    Channel c{node, ChannelPath::Scale, times, {}};
    const Node& n = asset.nodes[node];
    for (const Key& k : keys) {
      const auto it = k.pose.scales().find(n.name);
      // The factor multiplies the rest scale, so 1 leaves the node as it was.
      const Vec3 s = n.scale * (it == k.pose.scales().end() ? 1.0f : it->second);
      c.values.emplace_back(round(s.x, 1e5), round(s.y, 1e5), round(s.z, 1e5), 0.0f);
    }
    clip.channels.push_back(std::move(c));
  }
  return clip;
}

}  // namespace dc::art
