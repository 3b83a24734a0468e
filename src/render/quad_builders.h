// Turning the scene's flat things into batched quads: world sprites, line
// strips, particles and 3D labels (sorted with the transparent pass), and
// the HUD of every canvas (drawn last, in screen pixels).
#pragma once

#include <vector>

#include "platform/base/math.h"
#include "render/font.h"
#include "render/quad_batch.h"

namespace dc {
class Scene;
struct CameraView;
}  // namespace dc

namespace dc::gl {

class TextureCache;
class FontCache;

struct QuadSources {
  TextureCache& textures;
  FontCache& fonts;
  GLuint dot;  // the soft round particle
  // A label's glyphs while its quads are made, kept from label to label
  // and frame to frame so laying out text allocates nothing.
  std::vector<Font::Glyph>& glyphs;
};

// One run per object, its depth the object's distance in front of the camera,
// for a target of `targetSize` pixels.
void addWorldQuads(Scene& scene, const CameraView& view, Vec2 targetSize, QuadSources& sources,
                   QuadBatch& batch);
// Screen pixels, origin at the top-left, for a target of `targetSize`.
void addHudQuads(Scene& scene, Vec2 targetSize, QuadSources& sources, QuadBatch& batch);

}  // namespace dc::gl
