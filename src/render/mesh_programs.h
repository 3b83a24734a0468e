// The programs meshes are drawn with: one per look (lit, unlit, trail),
// static or skinned, and variant, and the shadow map's depth programs.
//
// Variants are built the first time a mesh needs one; one that fails to
// build falls back to the plain program. Vertex colours add one
// interpolated input per pixel, which llvmpipe feels, so they are a variant;
// so are flat faces (colour and sunlight worked out per vertex). Two more
// leave out work a mesh does not need: the shadow map for meshes no shadow
// reaches (llvmpipe reads the map for every pixel, even those a branch
// skips), and the blend of four joints for skins whose vertices each follow
// one.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>

#include "render/draw_list.h"
#include "render/shader.h"

namespace dc::gl {

// One program for meshes, with its uniforms found once.
struct MeshProgram {
  ShaderProgram program;
  GLint model = -1, normalMatrix = -1, viewProjection = -1, lightViewProjection = -1;
  GLint joints = -1, towardsSun = -1, sunColor = -1, ambient = -1, shadowMap = -1;
  GLint shadowTexel = -1, shadowArea = -1, cameraPosition = -1, emission = -1;
  bool faceted = false;  // built for flat faces: draws through their own index list
  // Material property name → uniform location (-1 when the program has none).
  std::unordered_map<std::string, GLint> properties;

  void find();
  GLint property(const std::string& name);
};

class MeshPrograms {
 public:
  using Warn = std::function<void(const std::string&)>;

  // Builds the plain program of every look and the depth programs from the
  // shader files in `shaders`; needs a current GL context. False, with the
  // failing shader's name and log in `error`.
  bool build(const std::filesystem::path& shaders, Warn warn, std::string* error);
  // Warns of every shader the engine knows that has no look here.
  void warnShadersWithoutLook() const;

  // The program for a mesh: its variant when the mesh has one and it
  // builds, else the nearest that does.
  MeshProgram& forItem(const MeshItem& item);
  // The depth program a caster is drawn into the shadow map with.
  MeshProgram& depthFor(const MeshItem& item);
  // Every depth program, in the order the shadow pass uses them.
  std::array<MeshProgram*, 3> depthPrograms() { return {&depth_, &depthSkinned_, &depthOneJoint_}; }

 private:
  static constexpr int kColoured = 1, kFaceted = 2, kSunlit = 4, kOneJoint = 8;

  bool buildLook(Look look, bool skinned, int variant, std::string* error);
  void warnFallback(const std::string& error, int variant) const;

  std::filesystem::path shaders_;
  Warn warn_;
  // By look, skinned or not, and variant.
  MeshProgram looks_[3][2][16];
  bool variantFailed_[3][2][16] = {};
  MeshProgram depth_, depthSkinned_, depthOneJoint_;
};

}  // namespace dc::gl
