/*
 * Compiles the mesh and shadow-depth programs and picks one for each draw item. `build` must
 * succeed first: it fills variant 0 of every look, static and skinned, which is where `forItem`
 * ends when nothing better compiles. Other variants are compiled inside `forItem` on first request
 * and kept in `looks_`, with failures marked in `variantFailed_` so that each is tried and warned
 * about once.
 */
#include "render/mesh_programs.h"

#include <tuple>

#include "platform/render_data/material.h"
#include "render/gpu_mesh.h"

namespace dc::gl {

namespace {

const char* vertexFile(bool skinned, bool faceted) {
  if (faceted) return skinned ? "skinned_faceted.vert" : "mesh_faceted.vert";
  return skinned ? "skinned.vert" : "mesh.vert";
}

const char* fragmentFile(Look look, bool faceted) {
  switch (look) {
    case Look::Trail:
      return "trail.frag";
    case Look::Unlit:
      return faceted ? "unlit_faceted.frag" : "unlit_mesh.frag";
    case Look::Lit:
      break;
  }
  return faceted ? "lit_faceted.frag" : "lit.frag";
}

}  // namespace

// Locations belong to one linked program, so this runs after `program` has been filled.
void MeshProgram::find() {
  auto u = [&](const char* name) { return program.uniform(name); };
  model = u("u_model");
  normalMatrix = u("u_normalMatrix");
  viewProjection = u("u_viewProjection");
  lightViewProjection = u("u_lightViewProjection");
  joints = u("u_joints");
  towardsSun = u("u_sunDirection");
  sunColor = u("u_sunColor");
  ambient = u("u_ambient");
  shadowMap = u("u_shadowMap");
  shadowTexel = u("u_shadowTexel");
  shadowArea = u("u_shadowArea");
  cameraPosition = u("u_cameraPosition");
  emission = u("u_emission");
}

// Asks the program for a name once and remembers the answer, a missing uniform's -1 included.
GLint MeshProgram::property(const std::string& name) {
  auto it = properties.find(name);
  if (it == properties.end()) it = properties.emplace(name, program.uniform(name.c_str())).first;
  return it->second;
}

bool MeshPrograms::build(const std::filesystem::path& shaders, Warn warn, std::string* error) {
  shaders_ = shaders;
  warn_ = std::move(warn);
  for (Look look : {Look::Lit, Look::Unlit, Look::Trail})
    for (bool skinned : {false, true})
      if (!buildLook(look, skinned, 0, error)) return false;
  const std::tuple<MeshProgram*, const char*, const char*> depthPrograms[] = {
      {&depth_, "depth.vert", ""},
      {&depthSkinned_, "depth_skinned.vert", ""},
      {&depthOneJoint_, "depth_skinned.vert", "#define ONE_JOINT 1\n"}};
  for (auto [program, vertex, defines] : depthPrograms) {
    auto built = ShaderProgram::load(shaders_, vertex, "depth.frag", error, defines);
    if (!built) return false;
    program->program = std::move(*built);
    program->find();
  }
  return true;
}

void MeshPrograms::warnShadersWithoutLook() const {
  for (const auto& shader : registeredShaders())
    if (shader.name != "Lumaveil/lit" && shader.name != "Lumaveil/unlit" &&
        shader.name != "Lumaveil/trail" && warn_)
      warn_("shader '" + shader.name + "' has no program; drawn as Lumaveil/lit");
}

// Fills a slot only after its program has loaded, so a failed build leaves the slot empty for
// `forItem` to see. Each set bit of `variant` becomes a define, except `kFaceted`, which picks
// other shader files.
bool MeshPrograms::buildLook(Look look, bool skinned, int variant, std::string* error) {
  const bool faceted = variant & kFaceted;
  std::string defines;
  if (variant & kColoured) defines += "#define VERTEX_COLOR 1\n";
  if (variant & kSunlit) defines += "#define NO_SHADOW 1\n";
  if (variant & kOneJoint) defines += "#define ONE_JOINT 1\n";
  auto program = ShaderProgram::load(shaders_, vertexFile(skinned, faceted),
                                     fragmentFile(look, faceted), error, defines);
  if (!program) return false;
  MeshProgram& p = looks_[int(look)][skinned][variant];
  p.program = std::move(*program);
  p.find();
  p.faceted = faceted;
  return true;
}

// A coloured, faceted, sunlit, one-joint item in the lit look wants 1 + 2 + 4 + 8 = 15 and tries
// 15, 11, 3, 1, 0. Without one-joint the list is 7, 3, 3, 1, 0, and the repeated 3 is passed over
// by its failure mark. The reference points into a fixed array, so later builds don't move it.
MeshProgram& MeshPrograms::forItem(const MeshItem& item) {
  const int l = int(item.look);
  const bool skinned = item.palette >= 0;
  const bool sunlit = item.sunlit && item.look == Look::Lit;  // the others read no map
  const int wanted = (item.mesh->coloured ? kColoured : 0) | (item.faceted ? kFaceted : 0) |
                     (sunlit ? kSunlit : 0) | (item.oneJoint ? kOneJoint : 0);
  // Each step down gives up one more variant.
  for (int variant :
       {wanted, wanted & ~kSunlit, wanted & ~(kSunlit | kOneJoint), wanted & kColoured, 0}) {
    MeshProgram& p = looks_[l][skinned][variant];
    // Variant 0 is returned without a check, since `build` has already made it.
    if (p.program || variant == 0) return p;
    if (variantFailed_[l][skinned][variant]) continue;
    std::string error;
    if (buildLook(item.look, skinned, variant, &error)) return p;
    variantFailed_[l][skinned][variant] = true;
    warnFallback(error, variant);
  }
  return looks_[l][skinned][0];
}

void MeshPrograms::warnFallback(const std::string& error, int variant) const {
  if (!warn_) return;
  // Tests the bits in the order `forItem` gives them up, so the text names what the next step
  // loses: a failed 11 reports one-joint skins, a failed 3 flat faces.
  warn_(error + ((variant & kSunlit)     ? " (the shadow map is read where no shadow falls)"
                 : (variant & kOneJoint) ? " (one-joint skins are blended as four)"
                 : (variant & kFaceted)  ? " (flat faces are shaded per pixel)"
                                         : " (vertex colours are left out)"));
}

MeshProgram& MeshPrograms::depthFor(const MeshItem& item) {
  if (item.palette < 0) return depth_;
  return item.oneJoint ? depthOneJoint_ : depthSkinned_;
}

}  // namespace dc::gl
