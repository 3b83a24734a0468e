// The meshes one frame draws, gathered from the scene once (collect.h) and
// read by every pass: one item per part of a submesh that is drawn apart,
// and the joint matrices of the skinned ones.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/math.h"
#include "platform/render_data/mesh.h"
#include "render/renderer_settings.h"

namespace dc {
class Material;
}

namespace dc::gl {

struct GpuMesh;
struct IndexCell;

enum class Look { Lit, Unlit, Trail };

struct MeshItem {
  const GpuMesh* mesh;
  Vec4 sphere;  // world centre and radius, around every vertex
  SubMesh range;
  const Material* material;
  Mat4 model;
  int palette;  // index in the frame's joint palettes, -1 for static meshes
  Look look;
  bool faceted;  // flat faces only: shaded once per face
  bool castShadows;
  float depth;
  // A skinned mesh: the box around it as posed, in world space (the sphere
  // is around this box).
  Vec3 posedMin{0}, posedMax{0};
  // Skinned, with every vertex on one joint: one matrix per vertex.
  bool oneJoint = false;
  // A static lit mesh's flat faces in quarters (see GpuMesh::cells), when
  // there are several.
  const std::vector<IndexCell>* cells = nullptr;
  // No caster's print covers what it lies over as the sun sees it: the
  // shadow map is not read for it this frame.
  bool sunlit = false;
  // Its renderer's `seeThrough`: the opacity of its hidden parts, drawn
  // over what hides them (0: not drawn again).
  float seeThrough = 0;
};

bool isTransparent(const MeshItem& item);

struct DrawList {
  std::vector<MeshItem> opaque, transparent;  // transparent far to near
  // Shadows-only renderers: drawn into the shadow map and nowhere else.
  std::vector<MeshItem> shadowOnly;
  // Copies of the items whose renderer shows through what hides it, drawn
  // again after everything else of the world.
  std::vector<MeshItem> seeThrough;
  // The skinned items' joint matrices, by MeshItem::palette. Kept from frame
  // to frame so a steady frame does not allocate: only the first
  // `palettesUsed` are this frame's.
  std::vector<std::vector<Mat4>> palettes;
  size_t palettesUsed = 0;
  // Working space for sorting the lists, kept for the same reason.
  std::vector<MeshItem> sortScratch;

  const std::vector<Mat4>& paletteOf(const MeshItem& item) const {
    return palettes[size_t(item.palette)];
  }
};

}  // namespace dc::gl
