// The default particle: a soft round dot, opaque at its core and fading to
// nothing at its rim.
#pragma once

#include "render/gl_object.h"

namespace dc::gl {

Texture makeSoftDot();

}  // namespace dc::gl
