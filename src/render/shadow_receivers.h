// Between the shadow pass and the colour passes: which meshes lie where no
// shadow falls, so that they are drawn with the program that does not read
// the shadow map. A branch does not spare llvmpipe the read, so this is the
// only way to leave it out.
#pragma once

#include <vector>

#include "render/draw_list.h"
#include "render/shadow_updates.h"

namespace dc::gl {

class MeshPrograms;
class SunTexels;

// A texel outside every caster's print holds no shadow (the prints reach
// past what their casters draw), so a mesh lying over none of `prints` is
// lit by the sun all over and need not read the map. Without `shadows`
// every mesh is sunlit. An opaque part in quarters is split into runs of
// neighbouring quarters alike, each its own item.
void markSunlit(DrawList& list, const std::vector<CasterPrint>& prints, const SunTexels& texels,
                bool shadows, MeshPrograms& programs);

}  // namespace dc::gl
