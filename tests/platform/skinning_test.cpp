// Skinned meshes: the CPU bake against vertices skinned by hand, the overlay
// of a baked copy placed at the character's pose, and a rebake that reuses
// its mesh and keeps its copied streams only while they are the source's.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/case_name.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/render_data/model.h"
#include "platform/render_data/skinned_mesh.h"
#include "support/arm_model.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

const Quat kQuarterTurnZ = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));

void expectNear(Vec3 got, Vec3 want, const char* what, size_t i) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what << " " << i;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what << " " << i;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what << " " << i;
}

struct Arm : test::EngineFixture {
  GameObject& hero = scene().createObject("Hero");
  Model& model = hero.addComponent<Model>();
  explicit Arm(Vec3 position = Vec3(0), Quat rotation = kIdentity, Vec3 scale = Vec3(1)) {
    std::string error;
    auto asset = loadModelFromMemory(test::armGltf(), "arm.gltf", {}, &error);
    EXPECT_TRUE(asset) << error;
    hero.setPositionAndRotation(position, rotation);
    hero.setLocalScale(scale);
    model.build(asset);
  }
  SkinnedMeshRenderer& body() {
    return *model.findNode("Body")->getComponent<SkinnedMeshRenderer>();
  }
  GameObject& tip() { return *model.findNode("Tip"); }
};

// With Tip turned a quarter about Z, by hand (joint space is the hero's own):
//   v0 on Root stays at (1, 0, 0);
//   v1 on Tip: (1, 2, 0) - (0, 1, 0) = (1, 1, 0), turned (-1, 1, 0), + (0, 1, 0) = (-1, 2, 0);
//   v2 half Root (1, 1, 0), half Tip ((1, 0, 0) turned (0, 1, 0), + (0, 1, 0)) = (0.5, 1.5, 0).
const Vec3 kPosedLocal[] = {{1, 0, 0}, {-1, 2, 0}, {0.5f, 1.5f, 0}};
const Vec3 kPosedNormals[] = {{1, 0, 0}, {0, 1, 0}, {0.70710678f, 0.70710678f, 0}};

TEST(Skinning, BakeOfAKnownPoseMatchesVerticesSkinnedByHand) {
  // Moved, turned and scaled: the bake drops the position and rotation but keeps the scale.
  Arm arm(Vec3(3, 0, 2), eulerDegrees(Vec3(0, 90, 0)), Vec3(2));
  arm.tip().setLocalRotation(kQuarterTurnZ);
  Mesh baked;
  arm.body().BakeMesh(baked);
  ASSERT_EQ(baked.vertexCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    expectNear(baked.positions[i], kPosedLocal[i] * 2.0f, "position", i);
    expectNear(baked.normals[i], kPosedNormals[i], "normal", i);
  }
  EXPECT_EQ(baked.indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_FALSE(baked.skinned());
}

struct CharacterPose {
  const char* what;
  Vec3 position;
  Vec3 euler;
  Vec3 scale;
};

class BakedCopy : public testing::TestWithParam<CharacterPose> {};

TEST_P(BakedCopy, PlacedAtTheCharactersPoseOverlaysIt) {
  const CharacterPose& c = GetParam();
  Arm arm(c.position, eulerDegrees(c.euler), c.scale);
  arm.tip().setLocalRotation(kQuarterTurnZ);
  Mesh baked;
  arm.body().BakeMesh(baked);

  // The afterimage: a fresh object at the character's world position and
  // rotation, scale 1, showing the baked mesh.
  GameObject& copy = arm.scene().createObject("trail0");
  GameObject& character = arm.body().gameObject();
  copy.setPositionAndRotation(character.position(), character.rotation());
  const Mat4 shown = copy.localToWorld();
  const Mat4 where = arm.hero.localToWorld();
  for (size_t i = 0; i < 3; ++i)
    expectNear(Vec3(shown * Vec4(baked.positions[i], 1)), Vec3(where * Vec4(kPosedLocal[i], 1)),
               c.what, i);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, BakedCopy,
    testing::Values(CharacterPose{"at rest", Vec3(0), Vec3(0), Vec3(1)},
                    CharacterPose{"moved and turned", Vec3(4, 1, -7), Vec3(10, 135, -20), Vec3(1)},
                    CharacterPose{"scaled", Vec3(-2, 0, 5), Vec3(0, -60, 0), Vec3(1.5f)},
                    CharacterPose{"stretched", Vec3(1, 0, 1), Vec3(0, 30, 0), Vec3(1, 2, 0.5f)}),
    test::caseName);

TEST(Skinning, RebakeReusesTheMeshItFilled) {
  Arm arm;
  Mesh baked;
  arm.body().BakeMesh(baked);
  const Vec3* positions = baked.positions.data();
  const Vec3* normals = baked.normals.data();
  const uint32_t* indices = baked.indices.data();
  const uint64_t revision = baked.revision;
  const Vec3 before = baked.positions[1];

  arm.tip().setLocalRotation(kQuarterTurnZ);
  arm.body().BakeMesh(baked);
  EXPECT_EQ(baked.positions.data(), positions);
  EXPECT_EQ(baked.normals.data(), normals);
  EXPECT_EQ(baked.indices.data(), indices);
  EXPECT_GT(baked.revision, revision);
  EXPECT_NE(baked.positions[1], before);
}

TEST(Skinning, ARebakeFollowsAReplacedOrRewrittenMesh) {
  Arm arm;
  arm.tip().setLocalRotation(kQuarterTurnZ);
  Mesh baked;
  arm.body().BakeMesh(baked);
  // v0 moves to Tip and v1 to Root: v0 (1, 0, 0) - (0, 1, 0) = (1, -1, 0),
  // turned (1, 1, 0), + (0, 1, 0) = (1, 2, 0); v1 stays at (1, 2, 0).
  const std::shared_ptr<const Mesh> own = arm.body().sharedMesh();
  auto swapped = std::make_shared<Mesh>(*own);
  swapped->joints[0] = {1, 0, 0, 0};
  swapped->weights[0] = {1, 0, 0, 0};
  swapped->joints[1] = {0, 0, 0, 0};
  swapped->weights[1] = {1, 0, 0, 0};
  arm.body().setSharedMesh(swapped);
  arm.body().BakeMesh(baked);
  expectNear(baked.positions[0], Vec3(1, 2, 0), "replaced", 0);
  expectNear(baked.positions[1], Vec3(1, 2, 0), "replaced", 1);
  expectNear(baked.positions[2], kPosedLocal[2], "replaced", 2);

  // Rewritten in place and touched: back to the arm's own weights.
  *swapped = *own;
  swapped->touch();
  arm.body().BakeMesh(baked);
  for (size_t i = 0; i < 3; ++i) expectNear(baked.positions[i], kPosedLocal[i], "rewritten", i);
}

// The arm's mesh with every stream a bake copies, each value told apart.
std::shared_ptr<Mesh> armWithAllStreams(const Mesh& arm, float seed) {
  auto mesh = std::make_shared<Mesh>(arm);
  mesh->uvs.clear();
  mesh->colors.clear();
  for (size_t v = 0; v < mesh->vertexCount(); ++v) {
    mesh->uvs.push_back({seed + float(v), 0.5f});
    mesh->colors.push_back({seed, float(v), 1, 1});
  }
  mesh->submeshes = {{0, uint32_t(mesh->indices.size())}};
  return mesh;
}

void expectCopiedStreams(const Mesh& baked, const Mesh& source, const std::string& what) {
  EXPECT_EQ(baked.uvs, source.uvs) << what;
  EXPECT_EQ(baked.colors, source.colors) << what;
  EXPECT_EQ(baked.indices, source.indices) << what;
  ASSERT_EQ(baked.submeshes.size(), source.submeshes.size()) << what;
  for (size_t i = 0; i < source.submeshes.size(); ++i) {
    EXPECT_EQ(baked.submeshes[i].firstIndex, source.submeshes[i].firstIndex) << what;
    EXPECT_EQ(baked.submeshes[i].indexCount, source.submeshes[i].indexCount) << what;
  }
}

// A rebake may leave the streams it copies where an earlier bake put them,
// but only while neither mesh changed since: whatever happened in between, a
// bake leaves the source's streams in the mesh it fills.
struct BetweenBakes {
  const char* what;
  std::function<void(SkinnedMeshRenderer&, Mesh& baked, Mesh& source)> change;
};

class RebakeStreams : public testing::TestWithParam<BetweenBakes> {};

TEST_P(RebakeStreams, MatchTheSourceWhateverChangedBetween) {
  Arm arm;
  const std::shared_ptr<Mesh> source = armWithAllStreams(*arm.body().sharedMesh(), 10);
  arm.body().setSharedMesh(source);
  Mesh baked;
  arm.body().BakeMesh(baked);
  expectCopiedStreams(baked, *source, "first bake");
  GetParam().change(arm.body(), baked, *source);
  arm.tip().setLocalRotation(kQuarterTurnZ);
  arm.body().BakeMesh(baked);
  expectCopiedStreams(baked, *arm.body().sharedMesh(), GetParam().what);
  for (size_t i = 0; i < 3; ++i) expectNear(baked.positions[i], kPosedLocal[i], GetParam().what, i);
}

INSTANTIATE_TEST_SUITE_P(
    Skinning, RebakeStreams,
    testing::Values(
        BetweenBakes{"nothing", [](SkinnedMeshRenderer&, Mesh&, Mesh&) {}},
        BetweenBakes{"baked mesh rewritten and touched",
                     [](SkinnedMeshRenderer&, Mesh& baked, Mesh&) {
                       baked.uvs.assign(baked.uvs.size(), Vec2(-1));
                       baked.colors.assign(baked.colors.size(), Vec4(0));
                       baked.indices.assign(baked.indices.size(), 0);
                       baked.touch();
                     }},
        BetweenBakes{"baked mesh cleared, no touch",
                     [](SkinnedMeshRenderer&, Mesh& baked, Mesh&) {
                       baked.uvs.clear();
                       baked.indices.clear();
                     }},
        BetweenBakes{"baked mesh replaced by an empty one",
                     [](SkinnedMeshRenderer&, Mesh& baked, Mesh&) { baked = Mesh{}; }},
        BetweenBakes{"baked mesh filled by another renderer",
                     [](SkinnedMeshRenderer& body, Mesh& baked, Mesh& source) {
                       auto& other =
                           body.scene().createObject("Other").addComponent<SkinnedMeshRenderer>();
                       other.setSharedMesh(armWithAllStreams(source, 20));
                       other.setSkeleton(body.skeleton());
                       other.BakeMesh(baked);
                     }},
        BetweenBakes{"source rewritten and touched",
                     [](SkinnedMeshRenderer&, Mesh&, Mesh& source) {
                       source.uvs.assign(source.uvs.size(), Vec2(7, 8));
                       source.colors.assign(source.colors.size(), Vec4(0.25f));
                       source.touch();
                     }},
        BetweenBakes{"source replaced by another of the same revision",
                     [](SkinnedMeshRenderer& body, Mesh&, Mesh& source) {
                       auto other = armWithAllStreams(source, 30);
                       other->revision = source.revision;
                       body.setSharedMesh(other);
                     }}),
    test::caseName);

TEST(Skinning, AJointWhoseObjectIsGoneHoldsItsVerticesStill) {
  Arm arm;
  arm.tip().setLocalRotation(kQuarterTurnZ);
  arm.scene().destroy(arm.tip());
  Mesh baked;
  arm.body().BakeMesh(baked);
  // v1 hangs on Tip alone: it stays where the mesh has it, not at a freed joint.
  expectNear(baked.positions[1], Vec3(1, 2, 0), "position", 1);
}

}  // namespace
}  // namespace dc
