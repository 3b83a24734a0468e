/*
 * Sorts items into blended and opaque: trails, and materials below the opaque alpha, blend.
 */
#include "render/draw_list.h"

#include "platform/render_data/material.h"

namespace dc::gl {

bool isTransparent(const MeshItem& item) {
  return item.look == Look::Trail ||
         (item.material && item.material->color().a < RendererSettings::kOpaqueAlpha);
}

}  // namespace dc::gl
