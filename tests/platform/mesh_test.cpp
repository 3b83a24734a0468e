// Meshes and materials: the stream checks, the shader registry and what a
// material stores.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"

namespace dc {
namespace {

// The valid baseline for each MeshCase: three vertices, one triangle, no optional streams. A case
// then breaks one thing, so the problem it names is the first that valid() can meet.
Mesh triangle() {
  Mesh m;
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.indices = {0, 1, 2};
  return m;
}

struct MeshCase {
  const char* what;
  void (*spoil)(Mesh&);
  const char* problem;  // empty: valid
};

class MeshCheck : public testing::TestWithParam<MeshCase> {};

// An empty problem doubles as the expected verdict, valid. For that case find("") matches at 0
// whatever the text, so the first check decides; for the others the fragment must occur in the
// message.
TEST_P(MeshCheck, FindsTheFirstProblem) {
  Mesh m = triangle();
  GetParam().spoil(m);
  std::string problem;
  const bool ok = m.valid(&problem);
  EXPECT_EQ(ok, std::string(GetParam().problem).empty()) << problem;
  EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshCheck,
    testing::Values(
        MeshCase{"plain", [](Mesh&) {}, ""},
        MeshCase{"short normals",
                 [](Mesh& m) {
                   // One normal for three positions: a normals stream that is present has to match
                   // the vertex count.
                   m.normals = {{0, 0, 1}};
                 },
                 "normals"},
        MeshCase{"index past end", [](Mesh& m) { m.indices[2] = 3; }, "index 3"},
        MeshCase{"loose index", [](Mesh& m) { m.indices.push_back(0); }, "multiple of 3"},
        MeshCase{"weights without joints", [](Mesh& m) { m.weights.assign(3, Vec4(1, 0, 0, 0)); },
                 "joints and weights"},
        MeshCase{"submesh past end",
                 [](Mesh& m) {
                   // A range of 3 starting at 3 would end at 6, and the mesh has three indices.
                   m.submeshes = {{3, 3}};
                 },
                 "submesh"}),
    test::caseName);

TEST(ShaderRegistry, TheTrailShaderOffersItsThreePropertiesAndStartsInvisible) {
  // The pointer is dereferenced below, hence the ASSERT. An unknown name gives null, as the
  // misspelt "trial" shows at the end, while Shader::find reports a match as an index of 0 or
  // more.
  const Shader* trail = findShader("Lumaveil/trail");
  ASSERT_NE(trail, nullptr);
  EXPECT_GE(trail->find("main_texture", PropertyKind::Texture), 0);
  EXPECT_GE(trail->find("color_fresnel_emission", PropertyKind::Color), 0);
  EXPECT_GE(trail->find("alpha", PropertyKind::Float), 0);
  Material m(*trail);
  EXPECT_EQ(m.getFloat("alpha"), 0.0f);
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_EQ(findShader("Lumaveil/trial"), nullptr);
}

TEST(Materials, StoreOnlyWhatTheirShaderDeclares) {
  Material m(*findShader("Lumaveil/trail"));
  auto tex = std::make_shared<Texture>();
  EXPECT_TRUE(m.setTexture("main_texture", tex));
  EXPECT_TRUE(m.setColor("color_fresnel_emission", Color{0, 1, 1, 0.5f}));
  EXPECT_TRUE(m.setFloat("alpha", 0.3f));
  EXPECT_EQ(m.mainTexture(), tex);
  EXPECT_EQ(m.getColor("color_fresnel_emission"), (Color{0, 1, 1, 0.5f}));
  EXPECT_EQ(m.getFloat("alpha"), 0.3f);
  // A misspelt name or the wrong kind is not stored anywhere.
  EXPECT_FALSE(m.setFloat("Alpha", 1));
  // "alpha" is declared, but as a Float, so the kind has to match as well as the name; the next
  // check shows that the refused call left 0.3 in place.
  EXPECT_FALSE(m.setColor("alpha", Color{}));
  EXPECT_EQ(m.getFloat("alpha"), 0.3f);
  EXPECT_FALSE(m.hasProperty("Alpha"));

  // A copy is a material of its own: fading one leaves the other.
  Material copy = m;
  copy.setFloat("alpha", 0.1f);
  EXPECT_EQ(m.getFloat("alpha"), 0.3f);
}

// The accessors without a name work on properties the shader decides: base_color and base_texture
// here, where mainTexture() on the trail shader reads main_texture.
TEST(Materials, TheLitShaderHasABaseColourAndTexture) {
  Material m(*findShader("Lumaveil/lit"));
  EXPECT_EQ(m.color(), (Color{1, 1, 1, 1}));
  m.setColor(Color{0.5f, 0.25f, 0, 1});
  EXPECT_EQ(m.getColor("base_color"), (Color{0.5f, 0.25f, 0, 1}));
  auto tex = std::make_shared<Texture>();
  m.setMainTexture(tex);
  EXPECT_EQ(m.getTexture("base_texture"), tex);
}

}  // namespace
}  // namespace dc
