// The first pass of a frame: the sun's shadow map, a 16-bit depth map drawn
// from the meshes that cast shadows (shadows-only renderers are drawn here
// and nowhere else). The map is kept from frame to frame, and only the
// texels of casters that changed are drawn again (see shadow_updates.h).
#pragma once

#include <vector>

#include "platform/base/math.h"
#include "render/frame.h"
#include "render/gl_object.h"
#include "render/shadow_updates.h"

namespace dc::gl {

class MeshDraw;
class MeshPrograms;

// The part of the scene the sun's shadow map covers: a square around the
// point of the ground the camera looks at. The square moves in steps of
// RendererSettings::kShadowStep texels along the sun's axes (and as far
// along its direction): while the camera moves within a step the map stays
// as it was, so only the casters that changed are drawn again, and when it
// steps, every texel still meets the same place of the world and shadow
// edges do not crawl.
Mat4 sunViewProjection(const CameraView& view, const RendererSettings& s);

class ShadowPass {
 public:
  ShadowPass(const RendererSettings& settings, MeshPrograms& programs, MeshDraw& draw);

  // Makes the map at the size the settings ask for, when there is none yet
  // or the size changed.
  void makeMap();
  // Brings the map up to date with the frame's casters, and tells the frame
  // what the lit shaders read of it.
  void draw(Frame& frame);

  GLuint map() const { return depth_.id(); }
  int mapSize() const { return size_; }
  // The casters the map holds.
  const std::vector<CasterPrint>& prints() const { return updates_.prints(); }

 private:
  void gatherCasters(Frame& frame);
  void setShadowArea(Frame& frame) const;
  void drawPlan(const ShadowUpdates::Plan& plan, Frame& frame);
  void redraw(const TexelRect& rect, Frame& frame);

  const RendererSettings& settings_;
  MeshPrograms& programs_;
  MeshDraw& draw_;
  Texture depth_;
  Framebuffer framebuffer_;
  int size_ = 0;
  ShadowUpdates updates_;
  // This frame's casters, in the draw list, and their prints.
  std::vector<const MeshItem*> casters_;
  std::vector<CasterPrint> prints_;
};

}  // namespace dc::gl
