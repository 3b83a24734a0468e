// The hero: a chunky sword fighter, about 1.8 m tall, in a bright sky-blue
// tunic with a yellow scarf whose tail hangs down the back, so the figure
// reads at once from the game's high camera behind it.
#include <string>

#include "animation.h"
#include "models.h"
#include "shadow_proxy.h"
#include "skeleton.h"

namespace dc::art {
namespace {

constexpr Proportions kBody{
    .hipsY = 0.90f,
    .spineY = 1.02f,
    .chestY = 1.20f,
    .headY = 1.45f,
    .shoulderX = 0.23f,
    .shoulderY = 1.38f,
    .elbowX = 0.26f,
    .elbowY = 1.13f,
    .wristX = 0.28f,
    .wristY = 0.89f,
    .hipX = 0.11f,
    .kneeY = 0.47f,
    .ankleY = 0.11f,
};

// The torso bends smoothly: hips below the belt, chest above the ribs, the
// spine in between, with blended bands at the seams.
SkinWeights torsoWeights(const Vec3& p) {
  if (p.y < 1.00f) return SkinWeights::rigid(kHips);
  if (p.y < 1.08f) return SkinWeights::blend(kHips, kSpine, (p.y - 1.00f) / 0.08f);
  if (p.y < 1.18f) return SkinWeights::rigid(kSpine);
  if (p.y < 1.28f) return SkinWeights::blend(kSpine, kChest, (p.y - 1.18f) / 0.10f);
  return SkinWeights::rigid(kChest);
}

// One leg on the +X side; the left one is the same under a mirror.
void addLeg(MeshBuilder& m, Joint upper, Joint lower, Joint foot) {
  const float x = kBody.hipX;
  m.setSwatch(Swatch::HeroTrousers);
  m.setJoint(upper);
  m.addTaper({x, 0.47f, 0.0f}, {x, 0.88f, 0.0f}, {0.070f, 0.075f}, {0.090f, 0.095f}, 0.03f);
  m.setJoint(lower);
  m.addTaper({x, 0.22f, 0.0f}, {x, 0.50f, 0.0f}, {0.058f, 0.062f}, {0.072f, 0.076f}, 0.025f);
  // Boot shaft with a turned-down cuff.
  m.setSwatch(Swatch::HeroBoots);
  m.addTaper({x, 0.10f, 0.0f}, {x, 0.27f, 0.0f}, {0.072f, 0.078f}, {0.074f, 0.080f}, 0.025f);
  m.setSwatch(Swatch::HeroBelt);
  m.addBox({x, 0.28f, 0.0f}, {0.082f, 0.030f, 0.088f}, 0.015f);
  m.setJoint(foot);
  m.setSwatch(Swatch::HeroBoots);
  m.addBox({x, 0.065f, 0.045f}, {0.074f, 0.065f, 0.135f}, 0.03f);
  m.setSwatch(Swatch::HeroBelt);
  m.addBox({x, 0.012f, 0.045f}, {0.078f, 0.012f, 0.14f}, 0.006f);  // sole
}

// One arm on the +X side.
void addArm(MeshBuilder& m, Joint upper, Joint lower, Joint hand) {
  const Proportions& b = kBody;
  m.setJoint(upper);
  m.setSwatch(Swatch::HeroPauldron);
  m.addBox({b.shoulderX + 0.03f, b.shoulderY + 0.015f, 0.0f}, {0.095f, 0.07f, 0.105f}, 0.035f);
  m.setSwatch(Swatch::HeroTunicTrim);
  m.addBox({b.shoulderX + 0.035f, b.shoulderY - 0.06f, 0.0f}, {0.085f, 0.02f, 0.095f}, 0.01f);
  m.setSwatch(Swatch::HeroTunic);
  m.addTaper({b.elbowX, b.elbowY - 0.01f, 0.0f}, {b.shoulderX + 0.02f, b.shoulderY - 0.05f, 0.0f},
             {0.055f, 0.058f}, {0.065f, 0.068f}, 0.022f);
  m.setJoint(lower);
  m.setSwatch(Swatch::HeroSkin);
  m.addTaper({b.wristX, b.wristY, 0.0f}, {b.elbowX, b.elbowY, 0.0f}, {0.042f, 0.045f},
             {0.052f, 0.055f}, 0.018f);
  m.setSwatch(Swatch::HeroGlove);
  m.addTaper({b.wristX, b.wristY - 0.005f, 0.0f}, {b.wristX - 0.008f, b.wristY + 0.10f, 0.0f},
             {0.055f, 0.058f}, {0.060f, 0.063f}, 0.02f);
  m.setJoint(hand);
  m.addBox({b.wristX + 0.004f, b.wristY - 0.065f, 0.012f}, {0.048f, 0.06f, 0.056f}, 0.022f);
}

void addTorso(MeshBuilder& m) {
  // Pelvis and a short tunic skirt, then the belt over them.
  m.setJoint(kHips);
  m.setSwatch(Swatch::HeroTrousers);
  m.addBox({0.0f, 0.88f, 0.0f}, {0.17f, 0.085f, 0.11f}, 0.035f);
  m.setSwatch(Swatch::HeroTunic);
  m.addLoft(
      {roundedRect(0.80f, 0.205f, 0.145f, 0.06f), roundedRect(0.985f, 0.175f, 0.125f, 0.05f)});
  m.setSwatch(Swatch::HeroTunicTrim);
  m.addLoft({roundedRect(0.785f, 0.21f, 0.15f, 0.06f), roundedRect(0.83f, 0.205f, 0.147f, 0.06f)});
  m.setSwatch(Swatch::HeroBelt);
  m.addBox({0.0f, 0.975f, 0.0f}, {0.185f, 0.035f, 0.132f}, 0.02f);
  m.setSwatch(Swatch::Gold);
  m.addBox({0.0f, 0.975f, 0.133f}, {0.045f, 0.032f, 0.014f}, 0.01f);

  // Tunic body from the belt up to a sloped shoulder line.
  m.setWeights(torsoWeights);
  m.setSwatch(Swatch::HeroTunic);
  m.addLoft({roundedRect(0.99f, 0.165f, 0.118f, 0.05f), roundedRect(1.12f, 0.178f, 0.125f, 0.055f),
             roundedRect(1.26f, 0.205f, 0.135f, 0.06f), roundedRect(1.38f, 0.215f, 0.125f, 0.06f),
             roundedRect(1.45f, 0.15f, 0.095f, 0.045f)});
  // A white collar trim at the front, where the tunic opens.
  m.setSwatch(Swatch::HeroTunicTrim);
  m.addBox({0.0f, 1.30f, 0.128f}, {0.035f, 0.12f, 0.012f}, 0.008f);

  // Scarf round the neck, its tail down the back.
  m.setJoint(kChest);
  m.setSwatch(Swatch::HeroScarf);
  m.addLoft({roundedRect(1.40f, 0.14f, 0.115f, 0.05f), roundedRect(1.50f, 0.125f, 0.105f, 0.045f)});
  m.push(translate({0.07f, 1.33f, -0.145f}));
  m.push(rotateZ(-8.0f));
  m.push(rotateX(-10.0f));
  m.addBox({0.0f, 0.0f, 0.0f}, {0.05f, 0.13f, 0.018f}, 0.012f);
  m.pop();
  m.pop();
  m.pop();
  m.push(translate({0.105f, 1.18f, -0.165f}));
  m.push(rotateZ(-14.0f));
  m.addBox({0.0f, 0.0f, 0.0f}, {0.048f, 0.05f, 0.016f}, 0.012f);
  m.pop();
  m.pop();

  // An empty scabbard slung across the back, the sword being in hand.
  m.push(translate({-0.02f, 1.2f, -0.15f}));
  m.push(rotateZ(38.0f));
  m.setSwatch(Swatch::Leather);
  m.addLoft({roundedRect(-0.34f, 0.012f, 0.012f, 0.0f), roundedRect(-0.30f, 0.04f, 0.018f, 0.008f),
             roundedRect(0.30f, 0.05f, 0.02f, 0.008f)});
  m.setSwatch(Swatch::Gold);
  m.addBox({0.0f, 0.30f, 0.0f}, {0.058f, 0.022f, 0.026f}, 0.008f);
  m.addBox({0.0f, -0.28f, 0.0f}, {0.045f, 0.03f, 0.022f}, 0.008f);
  m.pop();
  m.pop();
  // Its strap across the chest.
  m.setSwatch(Swatch::HeroBelt);
  m.push(translate({0.0f, 1.24f, 0.0f}));
  m.push(rotateZ(38.0f));
  m.addBox({0.0f, 0.0f, 0.0f}, {0.022f, 0.25f, 0.142f}, 0.008f);
  m.pop();
  m.pop();
}

void addHead(MeshBuilder& m) {
  m.setJoint(kHead);
  m.setSwatch(Swatch::HeroSkin);
  m.addTaper({0.0f, 1.44f, 0.0f}, {0.0f, 1.52f, 0.0f}, {0.055f, 0.055f}, {0.055f, 0.055f}, 0.02f);
  m.addBox({0.0f, 1.615f, 0.012f}, {0.15f, 0.145f, 0.14f}, 0.05f);
  // Ears.
  for (float s : {-1.0f, 1.0f}) m.addBox({s * 0.152f, 1.60f, 0.0f}, {0.02f, 0.035f, 0.03f}, 0.01f);
  // Eyes and brows.
  for (float s : {-1.0f, 1.0f}) {
    m.setSwatch(Swatch::Eye);
    m.addBox({s * 0.06f, 1.60f, 0.15f}, {0.02f, 0.032f, 0.008f}, 0.006f);
    m.setSwatch(Swatch::HeroHair);
    m.addBox({s * 0.06f, 1.655f, 0.148f}, {0.035f, 0.009f, 0.01f}, 0.004f);
  }
  // Hair: a thick cap, the back of the head and a spiky fringe.
  m.setSwatch(Swatch::HeroHair);
  m.addBox({0.0f, 1.725f, -0.005f}, {0.162f, 0.065f, 0.158f}, 0.045f);
  m.addBox({0.0f, 1.62f, -0.105f}, {0.158f, 0.115f, 0.055f}, 0.04f);
  for (int i = 0; i < 4; ++i) {
    const float x = -0.105f + 0.07f * static_cast<float>(i);
    m.push(translate({x, 1.73f, 0.12f}));
    m.push(rotateX(35.0f + 8.0f * static_cast<float>(i % 2)));
    m.push(rotateZ(-12.0f + 8.0f * static_cast<float>(i)));
    m.addLoft({roundedRect(0.0f, 0.04f, 0.03f, 0.012f), roundedRect(-0.11f, 0.006f, 0.006f, 0.0f)});
    m.pop();
    m.pop();
    m.pop();
  }
  // A short ponytail with a yellow tie: the back of the head is what the
  // camera sees most.
  m.push(translate({0.0f, 1.66f, -0.16f}));
  m.push(rotateX(-155.0f));
  m.setSwatch(Swatch::HeroScarf);
  m.addTaper({0.0f, -0.01f, 0.0f}, {0.0f, 0.035f, 0.0f}, {0.045f, 0.04f}, {0.045f, 0.04f}, 0.015f);
  m.setSwatch(Swatch::HeroHair);
  m.addLoft({roundedRect(0.03f, 0.04f, 0.035f, 0.014f), roundedRect(0.12f, 0.05f, 0.04f, 0.016f),
             roundedRect(0.22f, 0.008f, 0.008f, 0.0f)});
  m.pop();
  m.pop();
  // A tuft on top breaks the outline seen from above.
  m.push(translate({0.02f, 1.78f, -0.04f}));
  m.push(rotateX(-30.0f));
  m.addLoft({roundedRect(0.0f, 0.05f, 0.04f, 0.015f), roundedRect(0.09f, 0.008f, 0.008f, 0.0f)});
  m.pop();
  m.pop();
}

// What casts the hero's shadow: each limb, the torso and the head in square
// blocks on the joints that carry them, leaving out what a shadow from high
// above does not show (the face, trims, buckles, the scarf's tail). One leg
// and one arm on the +X side; the left ones come under a mirror.
void addProxyLeg(MeshBuilder& m, Joint upper, Joint lower, Joint foot) {
  const float x = kBody.hipX;
  m.setJoint(upper);
  addBlock(m, {x, 0.47f, 0.0f}, {x, 0.88f, 0.0f}, {0.070f, 0.075f}, {0.090f, 0.095f});
  m.setJoint(lower);
  addBlock(m, {x, 0.10f, 0.0f}, {x, 0.50f, 0.0f}, {0.074f, 0.080f}, {0.072f, 0.076f});
  m.setJoint(foot);
  m.addBox({x, 0.065f, 0.045f}, {0.076f, 0.065f, 0.14f});
}

void addProxyArm(MeshBuilder& m, Joint upper, Joint lower, Joint hand) {
  const Proportions& b = kBody;
  m.setJoint(upper);
  m.addBox({b.shoulderX + 0.03f, b.shoulderY + 0.015f, 0.0f}, {0.095f, 0.07f, 0.105f});
  addBlock(m, {b.elbowX, b.elbowY - 0.01f, 0.0f}, {b.shoulderX + 0.02f, b.shoulderY - 0.05f, 0.0f},
           {0.055f, 0.058f}, {0.065f, 0.068f});
  m.setJoint(lower);
  addBlock(m, {b.wristX, b.wristY - 0.005f, 0.0f}, {b.elbowX, b.elbowY, 0.0f}, {0.058f, 0.061f},
           {0.052f, 0.055f});
  m.setJoint(hand);
  m.addBox({b.wristX + 0.004f, b.wristY - 0.065f, 0.012f}, {0.048f, 0.06f, 0.056f});
}

MeshBuilder shadowProxy() {
  MeshBuilder m;
  m.setJoint(kHips);
  addBlock(m, {0.0f, 0.785f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.21f, 0.15f}, {0.185f, 0.132f});
  m.setJoint(kSpine);
  addBlock(m, {0.0f, 0.99f, 0.0f}, {0.0f, 1.22f, 0.0f}, {0.165f, 0.118f}, {0.20f, 0.133f});
  m.setJoint(kChest);
  addBlock(m, {0.0f, 1.18f, 0.0f}, {0.0f, 1.38f, 0.0f}, {0.195f, 0.133f}, {0.215f, 0.125f});
  addBlock(m, {0.0f, 1.38f, 0.0f}, {0.0f, 1.50f, 0.0f}, {0.215f, 0.125f}, {0.14f, 0.115f});
  m.setJoint(kHead);
  // The head and its hair in one.
  m.addBox({0.0f, 1.63f, -0.005f}, {0.162f, 0.16f, 0.158f});
  m.push(translate({0.0f, 1.66f, -0.16f}));
  m.push(rotateX(-155.0f));
  addBlock(m, {0.0f, 0.0f, 0.0f}, {0.0f, 0.22f, 0.0f}, {0.045f, 0.04f}, {0.01f, 0.01f});
  m.pop();
  m.pop();
  addProxyLeg(m, kUpperLegR, kLowerLegR, kFootR);
  addProxyArm(m, kUpperArmR, kLowerArmR, kHandR);
  m.push(mirrorX());
  addProxyLeg(m, kUpperLegL, kLowerLegL, kFootL);
  addProxyArm(m, kUpperArmL, kLowerArmL, kHandL);
  m.pop();
  return m;
}

// The sword along its own +Z, origin at the middle of the grip.
MeshBuilder swordMesh() {
  MeshBuilder m;
  m.push(rotateX(90.0f));  // build along +Y, show along +Z
  m.setSwatch(Swatch::Leather);
  m.addLoft({circle(-0.075f, 0.022f, 6), circle(0.075f, 0.022f, 6)});
  m.setSwatch(Swatch::Gold);
  m.addBox({0.0f, -0.10f, 0.0f}, {0.032f, 0.028f, 0.032f}, 0.012f);  // pommel
  m.addBox({0.0f, 0.095f, 0.0f}, {0.15f, 0.028f, 0.036f}, 0.012f);   // cross-guard
  m.setSwatch(Swatch::GoldLight);
  for (float s : {-1.0f, 1.0f})
    m.addBox({s * 0.155f, 0.095f, 0.0f}, {0.022f, 0.036f, 0.04f}, 0.01f);
  // Blade: a flat hexagon section that narrows to a point.
  auto section = [](float y, float halfWidth, float halfThickness) {
    return std::vector<Vec3>{{halfWidth, y, 0.0f},
                             {halfWidth * 0.45f, y, halfThickness},
                             {-halfWidth * 0.45f, y, halfThickness},
                             {-halfWidth, y, 0.0f},
                             {-halfWidth * 0.45f, y, -halfThickness},
                             {halfWidth * 0.45f, y, -halfThickness}};
  };
  m.setSwatch(Swatch::BladeSteel);
  m.addLoft(
      {section(0.12f, 0.068f, 0.018f), section(0.80f, 0.060f, 0.016f), section(0.96f, 0.0f, 0.0f)});
  m.setSwatch(Swatch::BladeEdge);
  m.addBox({0.0f, 0.46f, 0.0f}, {0.012f, 0.32f, 0.0195f}, 0.0f);  // fuller ridge
  return m;
}

// --- Clips ---

Pose stance() {
  Pose p;
  p.move("Hips", {0.0f, -0.01f, 0.0f});
  p.turn("UpperLeg_L", -8, 0, -4).turn("LowerLeg_L", 14).turn("Foot_L", -6, 0, 4);
  p.turn("UpperLeg_R", -6, 0, 4).turn("LowerLeg_R", 12).turn("Foot_R", -6, 0, -4);
  return p;
}

// Sword held low and forward, the blade raised a little, free hand loose.
Pose guard(float breath) {
  Pose p = stance();
  p.move("Hips", {0.0f, -0.01f + 0.008f * breath, 0.0f});
  p.turn("Spine", 3 - 2 * breath).turn("Chest", -2 * breath).turn("Head", -2 + breath);
  p.turn("UpperArm_R", -14, 0, 8 + 2 * breath).turn("LowerArm_R", -38).turn("Hand_R", 10);
  p.turn("UpperArm_L", 4, 0, -8 - 2 * breath).turn("LowerArm_L", -18);
  return p;
}

// Leaning into the dash, sword arm swept out to the right and back, blade trailing.
Pose dashPose() {
  Pose p;
  p.move("Hips", {0.0f, -0.11f, 0.0f});
  p.turn("Hips", 18);
  p.turn("Spine", 12, 8).turn("Chest", 8, 14).turn("Head", -30, -18);
  p.turn("UpperLeg_L", -62, 0, -6).turn("LowerLeg_L", 62).turn("Foot_L", -10);
  p.turn("UpperLeg_R", 22, 0, 6).turn("LowerLeg_R", 48).turn("Foot_R", 18);
  p.turn("UpperArm_R", 10, 55, 72).turn("LowerArm_R", -12).turn("Hand_R", 20, 55);
  p.turn("UpperArm_L", 40, 0, -35).turn("LowerArm_L", -40);
  return p;
}

// Sword drawn across the body to the left, ready to sweep.
Pose windUp() {
  Pose p;
  p.move("Hips", {0.0f, -0.035f, 0.0f});
  p.turn("Hips", 8);
  p.turn("Spine", 8, -12).turn("Chest", 4, -22).turn("Head", -12, 20);
  p.turn("UpperLeg_L", -30, 0, -6).turn("LowerLeg_L", 35).turn("Foot_L", -5);
  p.turn("UpperLeg_R", 10, 0, 6).turn("LowerLeg_R", 30).turn("Foot_R", 5);
  p.turn("UpperArm_R", -70, -45, 30).turn("LowerArm_R", -55).turn("Hand_R", 0, -30);
  p.turn("UpperArm_L", 20, 0, -25).turn("LowerArm_L", -30);
  return p;
}

Pose strike() {
  Pose p = dashPose();
  p.turn("UpperArm_R", -20, 10, 80).turn("Hand_R", 10, 30);
  p.turn("Chest", 8, 4);
  return p;
}

// One stride: `s` = +1 with the left leg forward, -1 with the right.
Pose stride(float s) {
  Pose p;
  p.move("Hips", {0.0f, -0.035f, 0.0f});
  p.turn("Hips", 6, 6 * s);
  p.turn("Spine", 6, -4 * s).turn("Chest", 2, -8 * s).turn("Head", -8, 4 * s);
  const std::string fwd = s > 0 ? "L" : "R";
  const std::string back = s > 0 ? "R" : "L";
  p.turn("UpperLeg_" + fwd, -38).turn("LowerLeg_" + fwd, 12).turn("Foot_" + fwd, -10);
  p.turn("UpperLeg_" + back, 30).turn("LowerLeg_" + back, 42).turn("Foot_" + back, 20);
  // Arms swing against the legs; the sword arm stays a little bent and high.
  p.turn("UpperArm_L", s > 0 ? 32 : -30, 0, -10).turn("LowerArm_L", -45);
  p.turn("UpperArm_R", s > 0 ? -34 : 18, 0, 10).turn("LowerArm_R", -50).turn("Hand_R", 10);
  return p;
}

// Mid-stride: the back leg passes under the body with the knee high.
Pose passing(float s) {
  Pose p;
  p.move("Hips", {0.0f, 0.02f, 0.0f});
  p.turn("Hips", 6);
  p.turn("Spine", 6).turn("Chest", 2).turn("Head", -8);
  const std::string stand = s > 0 ? "L" : "R";
  const std::string swing = s > 0 ? "R" : "L";
  p.turn("UpperLeg_" + stand, 2).turn("LowerLeg_" + stand, 8).turn("Foot_" + stand, -4);
  p.turn("UpperLeg_" + swing, -30).turn("LowerLeg_" + swing, 85).turn("Foot_" + swing, 10);
  p.turn("UpperArm_L", 0, 0, -10).turn("LowerArm_L", -45);
  p.turn("UpperArm_R", -8, 0, 10).turn("LowerArm_R", -50).turn("Hand_R", 10);
  return p;
}

Pose crouch() {
  Pose p;
  p.move("Hips", {0.0f, -0.17f, 0.02f});
  p.turn("Hips", 12).turn("Spine", 10).turn("Head", -18);
  for (const char* side : {"_L", "_R"}) {
    const std::string s = side;
    p.turn("UpperLeg" + s, -58).turn("LowerLeg" + s, 80).turn("Foot" + s, -22);
  }
  p.turn("UpperArm_L", 35, 0, -20).turn("LowerArm_L", -25);
  p.turn("UpperArm_R", 35, 0, 20).turn("LowerArm_R", -25);
  return p;
}

Pose airborne() {
  Pose p;
  p.move("Hips", {0.0f, 0.04f, 0.0f});
  p.turn("Spine", -4).turn("Head", 6);
  p.turn("UpperLeg_L", -55).turn("LowerLeg_L", 75).turn("Foot_L", 20);
  p.turn("UpperLeg_R", -20).turn("LowerLeg_R", 90).turn("Foot_R", 25);
  p.turn("UpperArm_L", -100, 0, -35).turn("LowerArm_L", -30);
  p.turn("UpperArm_R", -80, 0, 30).turn("LowerArm_R", -40).turn("Hand_R", 20);
  return p;
}

std::vector<Clip> heroClips(const Asset& a) {
  std::vector<Clip> clips;
  clips.push_back(makeClip(a, "Idle", {{0.0f, guard(0)}, {1.0f, guard(1)}, {2.0f, guard(0)}}));
  clips.push_back(makeClip(
      a, "Dash", {{0.0f, windUp()}, {0.08f, strike()}, {0.18f, dashPose()}, {0.30f, dashPose()}}));
  Pose settle = guard(0);
  settle.turn("Spine", 8).turn("UpperArm_R", -30, 10, 20).turn("LowerArm_R", -50);
  clips.push_back(makeClip(a, "Recover", {{0.0f, dashPose()}, {0.20f, settle}, {0.40f, guard(0)}}));
  clips.push_back(makeClip(a, "Run",
                           {{0.0f, stride(1)},
                            {0.2f, passing(-1)},
                            {0.4f, stride(-1)},
                            {0.6f, passing(1)},
                            {0.8f, stride(1)}}));
  clips.push_back(makeClip(a, "Jump",
                           {{0.0f, guard(0)},
                            {0.10f, crouch()},
                            {0.22f, airborne()},
                            {0.45f, airborne()},
                            {0.60f, guard(0)}}));
  return clips;
}

}  // namespace

Asset buildHero() {
  Asset a;
  a.name = "hero";
  const Humanoid h = addHumanoid(a, kBody);

  MeshBuilder body;
  addTorso(body);
  addHead(body);
  addLeg(body, kUpperLegR, kLowerLegR, kFootR);
  addArm(body, kUpperArmR, kLowerArmR, kHandR);
  body.push(mirrorX());
  addLeg(body, kUpperLegL, kLowerLegL, kFootL);
  addArm(body, kUpperArmL, kLowerArmL, kHandL);
  body.pop();
  const int bodyNode = a.addMeshNode("Body", -1, body);
  a.nodes[bodyNode].skinned = true;
  a.meshes[a.nodes[bodyNode].mesh].skinned = true;

  // The sword rides the right hand, gripped in the fist, blade forward and a
  // little down at rest.
  const int sword = a.addMeshNode("Sword", h.node(kHandR), swordMesh(), Material::Metal,
                                  {0.004f, -0.065f, 0.012f});
  a.nodes[sword].rotation = eulerDegrees(15, 0, 0);
  addShadowProxy(a, bodyNode, shadowProxy());

  a.clips = heroClips(a);
  return a;
}

}  // namespace dc::art
