// The enemy: a hunched, broad-shouldered brute in violet skin and dark iron,
// with a horned helmet and a heavy cleaver. Lower and wider than the hero,
// so the two never read alike, even as small figures from above.
#include <string>

#include "animation.h"
#include "models.h"
#include "shadow_proxy.h"
#include "skeleton.h"

namespace dc::art {
namespace {

// Joint positions at rest. buildEnemy makes the skeleton from them and the arms are measured from
// them, but the leg, torso and head shapes use heights typed in by hand: if kneeY moves from 0.42,
// the shapes that meet there must move too.
constexpr Proportions kBody{
    .hipsY = 0.80f,
    .spineY = 0.94f,
    .chestY = 1.12f,
    .headY = 1.40f,
    .shoulderX = 0.31f,
    .shoulderY = 1.34f,
    .elbowX = 0.37f,
    .elbowY = 1.07f,
    .wristX = 0.40f,
    .wristY = 0.83f,
    .hipX = 0.15f,
    .kneeY = 0.42f,
    .ankleY = 0.11f,
};

// Binds a torso vertex by its height alone. The joint heights 0.94 and 1.12 lie inside the two
// blended bands, and each blend runs from 0 to 1, so the weights meet the rigid bands without a
// jump. At y 0.96 the factor is 0.04 / 0.08 = 0.5, halfway between hips and spine.
SkinWeights torsoWeights(const Vec3& p) {
  if (p.y < 0.92f) return SkinWeights::rigid(kHips);
  if (p.y < 1.00f) return SkinWeights::blend(kHips, kSpine, (p.y - 0.92f) / 0.08f);
  if (p.y < 1.08f) return SkinWeights::rigid(kSpine);
  if (p.y < 1.18f) return SkinWeights::blend(kSpine, kChest, (p.y - 1.08f) / 0.10f);
  return SkinWeights::rigid(kChest);
}

void addLeg(MeshBuilder& m, Joint upper, Joint lower, Joint foot) {
  const float x = kBody.hipX;
  m.setJoint(upper);
  m.setSwatch(Swatch::EnemyArmor);
  m.addTaper({x, 0.42f, 0.0f}, {x, 0.78f, 0.0f}, {0.095f, 0.10f}, {0.12f, 0.12f}, 0.04f);
  m.setJoint(lower);
  m.setSwatch(Swatch::EnemySkinDark);
  m.addTaper({x, 0.16f, 0.0f}, {x, 0.44f, 0.0f}, {0.075f, 0.08f}, {0.09f, 0.095f}, 0.03f);
  // Knee guard.
  m.setSwatch(Swatch::EnemyArmorTrim);
  m.addBox({x, 0.43f, 0.085f}, {0.07f, 0.07f, 0.035f}, 0.025f);
  m.setJoint(foot);
  m.setSwatch(Swatch::Iron);
  // Centre height and half height are both 0.075, which puts the sole at y 0.
  m.addBox({x, 0.075f, 0.05f}, {0.095f, 0.075f, 0.15f}, 0.035f);
}

void addArm(MeshBuilder& m, Joint upper, Joint lower, Joint hand) {
  const Proportions& b = kBody;
  m.setJoint(upper);
  m.setSwatch(Swatch::EnemySkin);
  m.addTaper({b.elbowX, b.elbowY - 0.02f, 0.0f}, {b.shoulderX + 0.02f, b.shoulderY - 0.02f, 0.0f},
             {0.08f, 0.08f}, {0.10f, 0.10f}, 0.035f);
  // A spiked pauldron, the widest point of the silhouette.
  m.setSwatch(Swatch::EnemyArmor);
  m.addBox({b.shoulderX + 0.05f, b.shoulderY + 0.03f, 0.0f}, {0.14f, 0.08f, 0.14f}, 0.045f);
  m.setSwatch(Swatch::EnemyArmorTrim);
  m.addBox({b.shoulderX + 0.05f, b.shoulderY - 0.04f, 0.0f}, {0.145f, 0.025f, 0.145f}, 0.015f);
  m.setSwatch(Swatch::EnemyHorn);
  for (float z : {-0.06f, 0.06f}) {
    // The rotation is pushed last and so acts first: the spike tips 25 degrees outward about its
    // own base and is then put on the shoulder.
    m.push(translate({b.shoulderX + 0.08f, b.shoulderY + 0.10f, z}));
    m.push(rotateZ(-25.0f));
    m.addLoft({circle(0.0f, 0.035f, 5), circle(0.13f, 0.0f, 5)}, true, false);
    m.pop();
    m.pop();
  }
  m.setJoint(lower);
  m.setSwatch(Swatch::EnemySkin);
  m.addTaper({b.wristX, b.wristY, 0.0f}, {b.elbowX, b.elbowY, 0.0f}, {0.065f, 0.065f},
             {0.075f, 0.075f}, 0.028f);
  m.setSwatch(Swatch::EnemyArmor);
  m.addTaper({b.wristX, b.wristY - 0.01f, 0.0f}, {b.wristX - 0.012f, b.wristY + 0.14f, 0.0f},
             {0.082f, 0.082f}, {0.088f, 0.088f}, 0.03f);
  m.setJoint(hand);
  m.setSwatch(Swatch::EnemySkinDark);
  // The centre is (0.005, -0.075, 0.012) from the wrist, the offset buildEnemy also gives the
  // cleaver. Change the two together, or the grip leaves the fist.
  m.addBox({b.wristX + 0.005f, b.wristY - 0.075f, 0.012f}, {0.07f, 0.075f, 0.075f}, 0.03f);
}

void addTorso(MeshBuilder& m) {
  m.setJoint(kHips);
  m.setSwatch(Swatch::EnemyArmor);
  m.addBox({0.0f, 0.80f, 0.0f}, {0.23f, 0.10f, 0.15f}, 0.045f);
  // Loincloth flaps front and back.
  m.setSwatch(Swatch::EnemyArmorTrim);
  for (float z : {-1.0f, 1.0f}) {
    m.addTaper({0.0f, 0.52f, z * 0.16f}, {0.0f, 0.82f, z * 0.155f}, {0.09f, 0.018f},
               {0.12f, 0.018f}, 0.01f);
  }
  m.setSwatch(Swatch::Iron);
  // The belt covers y 0.86 to 0.94 and is larger all round than the pelvis box and the belly's
  // lowest ring at 0.90, so it hides where they meet.
  m.addBox({0.0f, 0.90f, 0.0f}, {0.25f, 0.04f, 0.175f}, 0.02f);

  // A barrel chest and belly that lean the bulk forward.
  m.setWeights(torsoWeights);
  m.setSwatch(Swatch::EnemySkin);
  // Rings run from bottom to top. By torsoWeights the ring at 0.90 belongs to the hips, the one at
  // 1.04 to the spine and those from 1.22 up to the chest, so the faces between them take up the
  // bend.
  m.addLoft({shifted(roundedRect(0.90f, 0.22f, 0.16f, 0.07f), {0, 0, 0.01f}),
             shifted(roundedRect(1.04f, 0.25f, 0.20f, 0.08f), {0, 0, 0.03f}),
             shifted(roundedRect(1.22f, 0.30f, 0.21f, 0.09f), {0, 0, 0.02f}),
             shifted(roundedRect(1.36f, 0.30f, 0.18f, 0.08f), {0, 0, 0.0f}),
             shifted(roundedRect(1.44f, 0.18f, 0.13f, 0.06f), {0, 0, 0.01f})});
  // Cross strap with a skull-plate.
  m.setJoint(kChest);
  m.setSwatch(Swatch::EnemyArmor);
  for (float s : {-1.0f, 1.0f}) {
    m.push(translate({0.0f, 1.2f, 0.0f}));
    m.push(rotateZ(s * 38.0f));
    m.addBox({0.0f, 0.0f, 0.0f}, {0.05f, 0.27f, 0.225f}, 0.02f);
    m.pop();
    m.pop();
  }
  m.setSwatch(Swatch::EnemyHorn);
  m.addBox({0.0f, 1.2f, 0.225f}, {0.06f, 0.06f, 0.02f}, 0.02f);
}

void addHead(MeshBuilder& m) {
  m.setJoint(kHead);
  m.setSwatch(Swatch::EnemySkin);
  m.addBox({0.0f, 1.52f, 0.05f}, {0.14f, 0.13f, 0.14f}, 0.045f);
  // Under-bite jaw with tusks.
  m.setSwatch(Swatch::EnemySkinDark);
  m.addBox({0.0f, 1.44f, 0.09f}, {0.13f, 0.05f, 0.11f}, 0.03f);
  m.setSwatch(Swatch::EnemyHorn);
  for (float s : {-1.0f, 1.0f}) {
    // Only x and z are set here, because the rings below already carry their real heights, 1.46 to
    // 1.54.
    m.push(translate({s * 0.08f, 0.0f, 0.19f}));
    m.addLoft({circle(1.46f, 0.022f, 4), circle(1.54f, 0.0f, 4)}, true, false);
    m.pop();
  }
  // Glowing eyes under a heavy brow.
  m.setSwatch(Swatch::EnemyEye);
  for (float s : {-1.0f, 1.0f})
    m.addBox({s * 0.06f, 1.54f, 0.19f}, {0.03f, 0.018f, 0.008f}, 0.006f);
  // Helmet with a ridge and two big horns sweeping out and up.
  m.setSwatch(Swatch::EnemyArmor);
  m.addBox({0.0f, 1.64f, 0.03f}, {0.165f, 0.07f, 0.165f}, 0.045f);
  m.addBox({0.0f, 1.58f, 0.19f}, {0.15f, 0.02f, 0.02f}, 0.01f);
  m.setSwatch(Swatch::EnemyArmorTrim);
  m.addBox({0.0f, 1.71f, 0.03f}, {0.025f, 0.03f, 0.15f}, 0.012f);
  m.setSwatch(Swatch::EnemyHorn);
  for (float s : {-1.0f, 1.0f}) {
    m.push(translate({s * 0.15f, 1.65f, 0.02f}));
    // Flips the horn's own shape for the left side; its place is already mirrored by s in the
    // translation.
    m.push(scale({s, 1.0f, 1.0f}));
    std::vector<std::vector<Vec3>> rings;
    const int steps = 5;
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      const float r = 0.055f * (1.0f - t) + 0.004f;
      // x grows evenly while y grows with the square of t: the first half rises 0.055 and the
      // second 0.165, which bends the horn from outward to upward.
      const Vec3 c{0.2f * t, 0.05f + 0.22f * t * t, 0.03f * t};
      rings.push_back(shifted(circle(0.0f, r, 6), c));
    }
    m.addLoft(rings);
    m.pop();
    m.pop();
  }
}

// What casts the enemy's shadow: the limbs, the bulk of the torso, the head
// and its horns in square blocks on the joints that carry them, without the
// face, straps, flaps and shoulder spikes. One leg and one arm on the +X
// side; the left ones come under a mirror.
void addProxyLeg(MeshBuilder& m, Joint upper, Joint lower, Joint foot) {
  const float x = kBody.hipX;
  m.setJoint(upper);
  addBlock(m, {x, 0.42f, 0.0f}, {x, 0.78f, 0.0f}, {0.095f, 0.10f}, {0.12f, 0.12f});
  m.setJoint(lower);
  addBlock(m, {x, 0.15f, 0.0f}, {x, 0.46f, 0.0f}, {0.075f, 0.08f}, {0.09f, 0.095f});
  m.setJoint(foot);
  m.addBox({x, 0.075f, 0.05f}, {0.095f, 0.075f, 0.15f});
}

void addProxyArm(MeshBuilder& m, Joint upper, Joint lower, Joint hand) {
  const Proportions& b = kBody;
  m.setJoint(upper);
  addBlock(m, {b.elbowX, b.elbowY - 0.02f, 0.0f}, {b.shoulderX + 0.02f, b.shoulderY - 0.02f, 0.0f},
           {0.08f, 0.08f}, {0.10f, 0.10f});
  m.addBox({b.shoulderX + 0.05f, b.shoulderY + 0.03f, 0.0f}, {0.14f, 0.08f, 0.14f});
  m.setJoint(lower);
  addBlock(m, {b.wristX, b.wristY - 0.01f, 0.0f}, {b.elbowX, b.elbowY, 0.0f}, {0.085f, 0.085f},
           {0.075f, 0.075f});
  m.setJoint(hand);
  m.addBox({b.wristX + 0.005f, b.wristY - 0.075f, 0.012f}, {0.07f, 0.075f, 0.075f});
}

// Each block is bound to a single joint with no blending. Neighbours therefore overlap, the spine
// up to 1.13 and the chest from 1.08, so that bending does not readily part them in the shadow.
MeshBuilder shadowProxy() {
  MeshBuilder m;
  m.setJoint(kHips);
  m.addBox({0.0f, 0.82f, 0.0f}, {0.25f, 0.12f, 0.175f});
  m.setJoint(kSpine);
  addBlock(m, {0.0f, 0.90f, 0.01f}, {0.0f, 1.13f, 0.03f}, {0.22f, 0.16f}, {0.27f, 0.205f});
  m.setJoint(kChest);
  addBlock(m, {0.0f, 1.08f, 0.03f}, {0.0f, 1.30f, 0.02f}, {0.27f, 0.205f}, {0.30f, 0.21f});
  addBlock(m, {0.0f, 1.30f, 0.02f}, {0.0f, 1.44f, 0.01f}, {0.30f, 0.20f}, {0.18f, 0.13f});
  m.setJoint(kHead);
  // The head, its jaw and its helmet in one.
  m.addBox({0.0f, 1.535f, 0.0375f}, {0.165f, 0.175f, 0.1725f});
  // The horns, as the detailed ones curve: out, then up.
  for (float s : {-1.0f, 1.0f}) {
    m.push(translate({s * 0.15f, 1.65f, 0.02f}));
    m.push(scale({s, 1.0f, 1.0f}));
    std::vector<std::vector<Vec3>> rings;
    // The same curve as in addHead, with three rings of four corners in place of six of six.
    // Change both formulas together, or the shadow's horns part from the visible ones.
    for (float t : {0.0f, 0.5f, 1.0f}) {
      const float r = 0.055f * (1.0f - t) + 0.004f;
      rings.push_back(shifted(circle(0.0f, r, 4), {0.2f * t, 0.05f + 0.22f * t * t, 0.03f * t}));
    }
    m.addLoft(rings);
    m.pop();
    m.pop();
  }
  addProxyLeg(m, kUpperLegR, kLowerLegR, kFootR);
  addProxyArm(m, kUpperArmR, kLowerArmR, kHandR);
  m.push(mirrorX());
  addProxyLeg(m, kUpperLegL, kLowerLegL, kFootL);
  addProxyArm(m, kUpperArmL, kLowerArmL, kHandL);
  m.pop();
  return m;
}

// A broad cleaver along +Z, origin at the middle of the grip.
MeshBuilder cleaverMesh() {
  MeshBuilder m;
  // Everything below is built along +Y; this turns +Y onto +Z. It stays pushed, since it holds for
  // the whole mesh.
  m.push(rotateX(90.0f));
  m.setSwatch(Swatch::Leather);
  m.addLoft({circle(-0.08f, 0.026f, 6), circle(0.08f, 0.026f, 6)});
  m.setSwatch(Swatch::EnemyArmorTrim);
  m.addBox({0.0f, -0.10f, 0.0f}, {0.035f, 0.03f, 0.035f}, 0.012f);
  m.addBox({0.0f, 0.10f, 0.0f}, {0.10f, 0.03f, 0.045f}, 0.015f);
  m.setSwatch(Swatch::EnemyBlade);
  // A wide single-edged blade on the side away from the body, its bright
  // steel edge ending in a hooked tip.
  auto section = [](float y, float back, float edge, float half) {
    return std::vector<Vec3>{
        {back, y, half}, {edge, y, half * 0.5f}, {edge, y, -half * 0.5f}, {back, y, -half}};
  };
  m.addLoft({section(0.13f, -0.05f, 0.10f, 0.02f), section(0.58f, -0.065f, 0.14f, 0.02f),
             section(0.76f, -0.065f, 0.16f, 0.015f)});
  m.setSwatch(Swatch::BladeSteel);
  auto edge = [](float y, float from, float to, float half) {
    return std::vector<Vec3>{{from, y, half}, {to, y, 0.0f}, {from, y, -half}};
  };
  // The first two rings start at the x where the dark blade ends, 0.10 and 0.14, with its half
  // thickness there of 0.01, so the steel strip continues it flush.
  m.addLoft({edge(0.13f, 0.10f, 0.125f, 0.01f), edge(0.58f, 0.14f, 0.165f, 0.01f),
             edge(0.70f, 0.16f, 0.175f, 0.0075f)});
  return m;
}

// --- Clips ---

Pose menace(float breath) {
  // One breath of the idle: at 1 the hips are 0.012 higher than at 0. The head's second angle
  // cancels the spine's, -4 against 4 at 0 and 4 against -4 at 1, so the head keeps facing forward
  // while the body sways.
  Pose p;
  p.move("Hips", {0.0f, -0.04f + 0.012f * breath, 0.0f});
  p.turn("Spine", 12 - 2 * breath, 4 - 8 * breath).turn("Chest", 8 - 3 * breath);
  p.turn("Head", -16 + 2 * breath, -4 + 8 * breath);
  p.turn("UpperArm_R", -22, 0, 14 + 4 * breath).turn("LowerArm_R", -45).turn("Hand_R", 15);
  p.turn("UpperArm_L", -5, 0, -18 - 4 * breath).turn("LowerArm_L", -35);
  // The first angles add up to zero, -12 + 18 - 6, and the roll of -8 is undone at the foot, which
  // keeps the sole level. The right leg does the same.
  p.turn("UpperLeg_L", -12, 0, -8).turn("LowerLeg_L", 18).turn("Foot_L", -6, 0, 8);
  p.turn("UpperLeg_R", -8, 0, 8).turn("LowerLeg_R", 16).turn("Foot_R", -8, 0, -8);
  return p;
}

// Knocked back by the cut: chest thrown back, arms flung up.
Pose recoil() {
  Pose p;
  p.move("Hips", {0.0f, -0.02f, -0.08f});
  p.turn("Hips", -12).turn("Spine", -12).turn("Chest", -10).turn("Head", -25);
  p.turn("UpperArm_R", -60, 0, 50).turn("LowerArm_R", -30);
  p.turn("UpperArm_L", -55, 0, -50).turn("LowerArm_L", -30);
  p.turn("UpperLeg_L", -20).turn("LowerLeg_L", 25);
  p.turn("UpperLeg_R", 5).turn("LowerLeg_R", 15);
  return p;
}

Pose toppling() {
  Pose p;
  p.move("Hips", {0.0f, -0.24f, -0.22f});
  p.turn("Hips", -48).turn("Spine", -8).turn("Head", -20);
  p.turn("UpperArm_R", -80, 0, 60).turn("LowerArm_R", -20);
  p.turn("UpperArm_L", -70, 0, -60).turn("LowerArm_L", -20);
  p.turn("UpperLeg_L", -25).turn("LowerLeg_L", 20);
  p.turn("UpperLeg_R", -10).turn("LowerLeg_R", 10);
  return p;
}

// Flat on its back, limbs sprawled. `bounce` lifts it a little off the ground.
Pose lying(float bounce) {
  Pose p;
  p.move("Hips", {0.0f, -0.55f + bounce, -0.42f});
  // At the bounce of 0.04 used in enemyClips the body turns up to -80 degrees, and at 0 it lies at
  // -90.
  p.turn("Hips", -90 + 10 * bounce / 0.04f).turn("Spine", 0).turn("Chest", 0).turn("Head", 8, 25);
  p.turn("UpperArm_R", 0, 0, 75).turn("LowerArm_R", -25).turn("Hand_R", 0, 0, 10);
  p.turn("UpperArm_L", 10, 0, -70).turn("LowerArm_L", -35);
  p.turn("UpperLeg_L", -10, 0, -18).turn("LowerLeg_L", 10).turn("Foot_L", 20);
  p.turn("UpperLeg_R", 0, 0, 22).turn("LowerLeg_R", 25).turn("Foot_R", 20);
  return p;
}

std::vector<Clip> enemyClips(const Asset& a) {
  std::vector<Clip> clips;
  // First and last key are the same pose, so the clip can repeat without a jump.
  clips.push_back(makeClip(a, "Idle", {{0.0f, menace(0)}, {1.0f, menace(1)}, {2.0f, menace(0)}}));
  // Starts from the pose Idle starts with. After reaching the ground at 0.52 the body lifts once
  // at 0.64, and the two equal last keys hold it still.
  clips.push_back(makeClip(a, "Fall",
                           {{0.0f, menace(0)},
                            {0.14f, recoil()},
                            {0.34f, toppling()},
                            {0.52f, lying(0)},
                            {0.64f, lying(0.04f)},
                            {0.80f, lying(0)},
                            {1.00f, lying(0)}}));
  return clips;
}

}  // namespace

// Makes the skeleton first, since the cleaver hangs on the hand's node, then the skinned body, the
// cleaver, the shadow shapes, and last the clips, which are made against the otherwise finished
// asset.
Asset buildEnemy() {
  Asset a;
  a.name = "enemy";
  const Humanoid h = addHumanoid(a, kBody);

  MeshBuilder body;
  addTorso(body);
  addHead(body);
  addLeg(body, kUpperLegR, kLowerLegR, kFootR);
  addArm(body, kUpperArmR, kLowerArmR, kHandR);
  // Mirrors what is added until the pop, so the left limbs must come inside this pair and the
  // torso and head outside it.
  body.push(mirrorX());
  addLeg(body, kUpperLegL, kLowerLegL, kFootL);
  addArm(body, kUpperArmL, kLowerArmL, kHandL);
  body.pop();
  const int bodyNode = a.addMeshNode("Body", -1, body);
  // Both flags are needed: the glTF writer gives the node its skin from this one and the mesh its
  // joints and weights from the other.
  a.nodes[bodyNode].skinned = true;
  a.meshes[a.nodes[bodyNode].mesh].skinned = true;

  const int sword = a.addMeshNode("Sword", h.node(kHandR), cleaverMesh(), Material::Metal,
                                  {0.005f, -0.075f, 0.012f});
  a.nodes[sword].rotation = eulerDegrees(10, 0, 0);
  addShadowProxy(a, bodyNode, shadowProxy());

  a.clips = enemyClips(a);
  return a;
}

}  // namespace dc::art
