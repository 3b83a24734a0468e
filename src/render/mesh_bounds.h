// Where a mesh's vertices can be once placed and posed, for culling and for
// the texels of the shadow map a mesh reaches.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/math.h"

namespace dc::gl {

struct GpuMesh;

// A sphere (centre, radius) carried by `m`, grown by its largest scale.
Vec4 sphereThrough(const Mat4& m, const float sphere[4]);

// The box around a posed skinned mesh, in world space.
std::pair<Vec3, Vec3> posedBox(const GpuMesh& mesh, const Mat4& model,
                               const std::vector<Mat4>& joints);

}  // namespace dc::gl
