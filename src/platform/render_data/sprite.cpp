/*
 * Ties the field names of a sprite to the members that hold them.
 */
#include "platform/render_data/sprite.h"

namespace dc {

void SpriteRenderer::declareFields(FieldList<SpriteRenderer>& f) {
  f.add("sprite", &SpriteRenderer::sprite);
  f.add("color", &SpriteRenderer::color);
  f.add("size", &SpriteRenderer::size);
}

}  // namespace dc
