// What a mesh's faces allow the renderer to skip, worked out once at upload:
// which faces look the same all over, whether the surface is closed, and
// which corners share a place.
#pragma once

#include <cstdint>
#include <vector>

#include "render/gpu_mesh.h"

namespace dc {
struct Mesh;
}

namespace dc::gl {

// Moves each submesh's flat faces (corners that differ in position only:
// one normal, texture coordinate, colour and skin) to the front of its range,
// keeping their order, and returns how many indices each submesh starts
// with. Submeshes that share indices are left alone (no flat faces).
// `skin` is empty for a mesh without joints.
std::vector<uint32_t> flatFacesFirst(const Mesh& mesh, const std::vector<Vertex>& vertices,
                                     const std::vector<SkinVertex>& skin,
                                     std::vector<uint32_t>& indices);

// True when, with corners in the same place (and skin) taken as one, every
// edge of every triangle is met once the other way round by exactly one
// other triangle: a closed, consistently wound surface.
bool isClosedSurface(const std::vector<Vertex>& vertices, const std::vector<SkinVertex>& skin,
                     const std::vector<uint32_t>& indices);

// `indices` with every corner replaced by the first vertex in the same
// place with the same skin: the same triangles, fewer vertices to transform.
std::vector<uint32_t> sharedCorners(const std::vector<Vertex>& vertices,
                                    const std::vector<SkinVertex>& skin,
                                    const std::vector<uint32_t>& indices);

}  // namespace dc::gl
