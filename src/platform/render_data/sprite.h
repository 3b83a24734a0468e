// A flat textured quad in the 3D world (the tap marker), tinted by a colour.
//
// The quad lies in the object's local x-y plane, centred on the object, `size`
// world units across before the object's scale. The renderer multiplies the
// texture by `color`; opacity is the colour's alpha.
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

class SpriteRenderer : public Component {
 public:
  AssetPath sprite;  // the texture, inside assets/; empty draws a plain quad
  Color color;       // tint, white by default
  Vec2 size{1, 1};   // width and height in local units

  static void declareFields(FieldList<SpriteRenderer>& f);
};

}  // namespace dc
