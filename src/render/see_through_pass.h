// The world's last pass, before the HUD: where something nearer hides a
// see-through renderer (`RendererComponent::seeThrough`), its hidden part is
// drawn over that at the renderer's opacity, so the tap marker's ring still
// reads under an enemy or the hero standing on it.
#pragma once

#include "render/frame.h"

namespace dc::gl {

class MeshDraw;

void drawSeeThroughPass(Frame& frame, MeshDraw& draw);

}  // namespace dc::gl
