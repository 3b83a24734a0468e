// What a mesh's faces allow the renderer to skip, worked out once at upload:
// which faces look the same all over, whether the surface is closed, and
// which corners share a place.
#pragma once

#include <array>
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

// Orders each submesh's flat faces (its first `flatIndexCount` indices) by
// the quarter of the mesh's box their middle lies in, across its two widest
// sides (neighbouring quarters next to each other, the order kept within
// one), and returns, per submesh, the quarters that hold triangles.
std::vector<std::vector<IndexCell>> quartersFirst(const Mesh& mesh,
                                                  const std::vector<Vertex>& vertices,
                                                  std::vector<uint32_t>& indices,
                                                  const std::vector<uint32_t>& flatIndexCount);

// Per submesh, whether every vertex of its first `flatIndexCount` indices
// ([0]) and of the rest ([1]) has its whole weight on the joint in its first
// slot. False throughout for a mesh without skin.
std::vector<std::array<bool, 2>> oneJointParts(const Mesh& mesh,
                                               const std::vector<SkinVertex>& skin,
                                               const std::vector<uint32_t>& indices,
                                               const std::vector<uint32_t>& flatIndexCount);

// True when, with corners in the same place (and skin) taken as one, every
// edge of every triangle is met once the other way round by exactly one
// other triangle: a closed, consistently wound surface.
bool isClosedSurface(const std::vector<Vertex>& vertices, const std::vector<SkinVertex>& skin,
                     const std::vector<uint32_t>& indices);

// `indices` for the flat-face programs: in each submesh's first
// `flatIndexCount` indices (its flat faces), every triangle turned (its
// winding kept) so that its last corner, whose values a flat output takes,
// is one of its own vertices, and its other corners replaced by the first
// vertex in the same place with the same skin. Those corners give only
// their position to the picture, so the same faces come out, from fewer
// vertices to transform. The other indices are left as they are.
std::vector<uint32_t> facetedCorners(const Mesh& mesh, const std::vector<Vertex>& vertices,
                                     const std::vector<SkinVertex>& skin,
                                     const std::vector<uint32_t>& indices,
                                     const std::vector<uint32_t>& flatIndexCount);

// `indices` with every corner replaced by the first vertex in the same
// place with the same skin: the same triangles, fewer vertices to transform.
std::vector<uint32_t> sharedCorners(const std::vector<Vertex>& vertices,
                                    const std::vector<SkinVertex>& skin,
                                    const std::vector<uint32_t>& indices);

}  // namespace dc::gl
