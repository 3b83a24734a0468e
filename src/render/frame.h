// One frame as its passes see it: the camera and the sun it is drawn
// through, what the lit shaders read of the shadow map, the meshes it draws
// and its tally.
#pragma once

#include "platform/base/math.h"
#include "render/camera_view.h"
#include "render/draw_list.h"
#include "render/renderer.h"

namespace dc::gl {

struct Frame {
  CameraView view;
  Mat4 viewProjection{1};
  Mat4 light{1};  // the sun's view-projection, into the shadow map
  // One texel of the shadow map in texture coordinates; 0 with shadows off.
  float shadowTexel = 0;
  // The part of the shadow map this frame's casters drew, in texture
  // coordinates (min x, min y, max x, max y); lit everywhere outside it.
  Vec4 shadowArea{0};
  DrawList meshes;
  RenderStats stats;
};

}  // namespace dc::gl
