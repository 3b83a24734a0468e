// Drawing mesh items, shared by the shadow, opaque and transparent passes:
// a program's frame-wide uniforms, a material's properties, face culling as
// each draw wants it, and the draw itself.
#pragma once

#include <cstddef>
#include <vector>

#include "render/frame.h"
#include "render/gl.h"

namespace dc::gl {

struct Frustum;
class MeshPrograms;
class TextureCache;
struct MeshProgram;

// Which faces a run of draws shows.
enum class Faces {
  AsTheyAre,  // back faces culled where they cannot show (see cullingFor)
  Front,      // front faces only
  BackOfOpen  // the back faces of open surfaces only; closed ones are skipped
};

class MeshDraw {
 public:
  MeshDraw(MeshPrograms& programs, TextureCache& textures, const RendererSettings& settings);

  // Culling is off at the start of a frame.
  void startFrame();
  // Items [from, to) of `items` that the frustum sees, each with its program
  // and material.
  void drawItems(const std::vector<MeshItem>& items, size_t from, size_t to, const Frustum& frustum,
                 Frame& frame, Faces faces);
  // One item with `p`, already in use; `depthOnly` through its positions
  // alone (the shadow map). Its triangles are added to the tally when
  // `countTriangles`.
  void drawItem(const MeshItem& item, MeshProgram& p, Frame& frame, bool depthOnly = false,
                bool countTriangles = true);

 private:
  void useProgram(MeshProgram& p, const Frame& frame);
  void bindMaterial(const Material* m, MeshProgram& p);
  void cull(GLenum face);

  MeshPrograms& programs_;
  TextureCache& textures_;
  const RendererSettings& settings_;
  GLenum culled_ = GL_NONE;  // the faces culled as last set (GL_NONE: culling off)
};

}  // namespace dc::gl
