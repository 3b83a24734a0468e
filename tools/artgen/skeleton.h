// The humanoid skeleton shared by the hero and the enemy: the same joints and
// names, different proportions. Joints rest with no rotation, so a clip's
// rotations read directly as "how far this limb turns from standing", and the
// inverse bind matrices are plain translations.
#pragma once

#include <array>

#include "asset.h"

namespace dc::art {

// Joint order in the skin; mesh vertices name joints by these numbers.
enum Joint : int {
  kHips,
  kSpine,
  kChest,
  kHead,
  kUpperArmL,
  kLowerArmL,
  kHandL,
  kUpperArmR,
  kLowerArmR,
  kHandR,
  kUpperLegL,
  kLowerLegL,
  kFootL,
  kUpperLegR,
  kLowerLegR,
  kFootR,
  kJointCount
};

// Joint positions in the model's space at rest. The right side is +X (the
// engine's right axis with +Z forward); the left side mirrors it. Arms hang.
struct Proportions {
  float hipsY, spineY, chestY, headY;
  float shoulderX, shoulderY;
  float elbowX, elbowY;
  float wristX, wristY;
  float hipX, kneeY, ankleY;
};

struct Humanoid {
  std::array<int, kJointCount> nodes{};
  Proportions body{};
  int node(Joint j) const { return nodes[j]; }
};

// Adds the joints, "Hips" a root of the scene, and makes them the asset's
// skin. The model's origin (its feet) is the scene origin: the object that
// shows the model stands there.
Humanoid addHumanoid(Asset& asset, const Proportions& body);

// Rest position of a joint in the model's space.
Vec3 jointRest(const Proportions& body, Joint j);

}  // namespace dc::art
