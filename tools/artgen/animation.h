// Clips authored as key poses. A pose names the nodes it turns (Euler angles
// in degrees, applied Z first, then X, then Y, as the engine reads rotations),
// the nodes it moves (an offset from the rest position) and the nodes it
// scales (uniformly). Every node that
// any key touches gets a channel with a value at every key; a node a key does
// not mention is at rest in that key.
//
// Sign guide with rest rotations of zero: +X turns an upright part (spine,
// head) forwards and a hanging part (arm, leg) backwards; +Z lifts a right
// arm outwards; +Y turns the front towards the right (+X).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "asset.h"

namespace dc::art {

class Pose {
 public:
  Pose& turn(const std::string& node, float x, float y = 0, float z = 0);
  Pose& move(const std::string& node, const Vec3& offset);
  Pose& grow(const std::string& node, float factor);

  const std::map<std::string, Quat>& rotations() const { return rotations_; }
  const std::map<std::string, Vec3>& offsets() const { return offsets_; }
  const std::map<std::string, float>& scales() const { return scales_; }

 private:
  std::map<std::string, Quat> rotations_;
  std::map<std::string, Vec3> offsets_;
  std::map<std::string, float> scales_;
};

struct Key {
  float time;
  Pose pose;
};

// Keys must be in increasing time. Unknown node names are a programming error
// of the model's builder and throw.
Clip makeClip(const Asset& asset, std::string name, const std::vector<Key>& keys);

Quat eulerDegrees(float x, float y, float z);

}  // namespace dc::art
