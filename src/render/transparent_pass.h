// The third pass: everything transparent, far to near, blended and
// depth-tested without writing depth: trail copies, translucent materials,
// and the world's quads (sprites, line strips, particles, 3D labels).
#pragma once

#include "render/frame.h"

namespace dc::gl {

class MeshDraw;
class QuadBatch;
class QuadProgram;

// The transparent meshes and `worldQuads` interleaved: each list is sorted
// far to near, so a merge keeps the whole order.
void drawTransparentPass(Frame& frame, MeshDraw& draw, const QuadProgram& quads,
                         QuadBatch& worldQuads);

}  // namespace dc::gl
