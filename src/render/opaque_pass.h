// The second pass: opaque meshes into the picture, lit or unlit, static or
// skinned, grouped by program and drawn near to far.
#pragma once

#include "render/frame.h"

namespace dc::gl {

class MeshDraw;

// Front faces first: the back faces of open surfaces (the underside of a
// ground tile) come after every front face, so where a front face hides
// them the depth test turns them away before they are shaded. Runs once
// the shadow pass is over (its casters point into the list) and the meshes
// no shadow reaches are known.
void drawOpaquePass(Frame& frame, MeshDraw& draw);

}  // namespace dc::gl
