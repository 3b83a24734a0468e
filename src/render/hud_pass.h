// The last pass: the HUD of every canvas over the whole picture, in screen
// pixels with y down, in the HUD's draw order.
#pragma once

#include "platform/base/math.h"
#include "render/frame.h"

namespace dc::gl {

class QuadBatch;
class QuadProgram;

void drawHudPass(Frame& frame, const QuadProgram& quads, QuadBatch& hudQuads, Vec2 targetSize);

}  // namespace dc::gl
