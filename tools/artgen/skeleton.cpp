/*
 * Turns body proportions into a joint hierarchy and a skin. jointRest places each joint in model
 * space; addHumanoid walks the joints in enum order, subtracts the parent's position to get a
 * local offset, and records each new node in both the returned Humanoid and the skin. The enum,
 * the two tables and the skin's joint list therefore have to stay in the same order.
 */
#include "skeleton.h"

#include <string_view>

#include <glm/common.hpp>

namespace dc::art {
namespace {

constexpr std::array<std::string_view, kJointCount> kNames{
    "Hips",   "Spine",      "Chest",      "Head",   "UpperArm_L", "LowerArm_L",
    "Hand_L", "UpperArm_R", "LowerArm_R", "Hand_R", "UpperLeg_L", "LowerLeg_L",
    "Foot_L", "UpperLeg_R", "LowerLeg_R", "Foot_R"};

// A parent has to come before its children here, because addHumanoid reads the parent's node index
// from the array it is still filling; -1 marks the root.
constexpr std::array<int, kJointCount> kParents{
    -1,         kHips,      kSpine, kChest,     kChest,     kUpperArmL, kLowerArmL, kChest,
    kUpperArmR, kLowerArmR, kHips,  kUpperLegL, kLowerLegL, kHips,      kUpperLegR, kLowerLegR};

}  // namespace

Vec3 jointRest(const Proportions& b, Joint j) {
  switch (j) {
    case kHips:
      return {0, b.hipsY, 0};
    case kSpine:
      return {0, b.spineY, 0};
    case kChest:
      return {0, b.chestY, 0};
    case kHead:
      return {0, b.headY, 0};
    case kUpperArmL:
      return {-b.shoulderX, b.shoulderY, 0};
    case kLowerArmL:
      return {-b.elbowX, b.elbowY, 0};
    case kHandL:
      return {-b.wristX, b.wristY, 0};
    case kUpperArmR:
      return {b.shoulderX, b.shoulderY, 0};
    case kLowerArmR:
      return {b.elbowX, b.elbowY, 0};
    case kHandR:
      return {b.wristX, b.wristY, 0};
    case kUpperLegL:
      return {-b.hipX, b.hipsY - 0.06f, 0};
    case kLowerLegL:
      return {-b.hipX, b.kneeY, 0};
    case kFootL:
      return {-b.hipX, b.ankleY, 0};
    case kUpperLegR:
      return {b.hipX, b.hipsY - 0.06f, 0};
    case kLowerLegR:
      return {b.hipX, b.kneeY, 0};
    case kFootR:
      return {b.hipX, b.ankleY, 0};
    case kJointCount:
      break;
  }
  return {};
}

Humanoid addHumanoid(Asset& asset, const Proportions& body) {
  Humanoid h;
  h.body = body;
  Skin skin;
  for (int j = 0; j < kJointCount; ++j) {
    const int parent = kParents[j];
    const Vec3 at = jointRest(body, static_cast<Joint>(j));
    const Vec3 from = parent < 0 ? Vec3(0.0f) : jointRest(body, static_cast<Joint>(parent));
    const int parentNode = parent < 0 ? -1 : h.nodes[parent];
    // Rounded so the offsets read as the proportions they come from.
    const Vec3 local = glm::round((at - from) * 1e5f) / 1e5f;
    // For an upper leg the hips' height cancels out, leaving an offset of (±hipX, -0.06, 0).
    h.nodes[j] = asset.addNode(std::string(kNames[j]), parentNode, local);
    skin.joints.push_back(h.nodes[j]);
  }
  asset.skin = std::move(skin);
  return h;
}

}  // namespace dc::art
