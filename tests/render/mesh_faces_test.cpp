// The index lists worked out at upload for the flat-face programs: the same
// triangles, each ending on a corner that carries its own face's look, and
// grouped into quarters of the mesh's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "platform/render_data/mesh.h"
#include "render/mesh_faces.h"

namespace {

using namespace dc;
using namespace dc::gl;

// A 4 × 4 grid of unit squares on the ground, two triangles each, every
// square with its own normal leaning a little (flat faces whose corners are
// shared in place but not in look).
struct Grid {
  Mesh mesh;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

Grid grid() {
  Grid g;
  for (int z = 0; z < 4; ++z)
    for (int x = 0; x < 4; ++x) {
      const Vec3 n = glm::normalize(Vec3(0.1f * float(x), 1, 0.1f * float(z)));
      const auto base = uint32_t(g.vertices.size());
      for (Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
        Vertex v{};
        v.position[0] = float(x) + c.x, v.position[2] = float(z) + c.y;
        v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
        g.vertices.push_back(v);
        g.mesh.positions.push_back(Vec3(v.position[0], 0, v.position[2]));
      }
      for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) g.indices.push_back(base + i);
    }
  g.mesh.indices = g.indices;
  return g;
}

Vec3 at(const Grid& g, uint32_t v) {
  return Vec3(g.vertices[v].position[0], g.vertices[v].position[1], g.vertices[v].position[2]);
}

// A triangle as its corners' places, turned to start at the smallest: the
// same triangle with the same winding compares equal however it starts.
std::array<std::array<float, 3>, 3> placesOf(const Grid& g, const uint32_t* t) {
  std::array<std::array<float, 3>, 3> p;
  for (int k = 0; k < 3; ++k) p[size_t(k)] = {at(g, t[k]).x, at(g, t[k]).y, at(g, t[k]).z};
  std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
  return p;
}

TEST(MeshFaces, FlatFacesEndOnTheirOwnCornerAndShareTheOthers) {
  const Grid g = grid();
  const std::vector<uint32_t> flat{uint32_t(g.indices.size())};
  const std::vector<uint32_t> out = facetedCorners(g.mesh, g.vertices, {}, g.indices, flat);
  ASSERT_EQ(out.size(), g.indices.size());
  std::map<std::array<float, 3>, uint32_t> firstAt;
  for (size_t t = 0; t < out.size(); t += 3) {
    EXPECT_EQ(placesOf(g, &out[t]), placesOf(g, &g.indices[t])) << "triangle " << t / 3;
    // The last corner is one of the triangle's own vertices, so its look is
    // the face's.
    const uint32_t* own = &g.indices[t];
    EXPECT_NE(std::find(own, own + 3, out[t + 2]), own + 3);
  }
  // The corners but the last come from the first vertex in their place.
  for (uint32_t v = 0; v < g.vertices.size(); ++v)
    firstAt.try_emplace({at(g, v).x, at(g, v).y, at(g, v).z}, v);
  for (size_t t = 0; t < out.size(); t += 3)
    for (size_t k : {0u, 1u})
      EXPECT_EQ(out[t + k],
                firstAt.at({at(g, out[t + k]).x, at(g, out[t + k]).y, at(g, out[t + k]).z}));
  // Fewer vertices to transform than the 64 the squares have.
  std::vector<uint32_t> used = out;
  std::sort(used.begin(), used.end());
  EXPECT_LT(std::unique(used.begin(), used.end()) - used.begin(), 40);
}

TEST(MeshFaces, QuartersHoldEveryFlatFaceOnceInsideTheirBoxes) {
  Grid g = grid();
  const std::vector<uint32_t> before = g.indices;
  const std::vector<uint32_t> flat{uint32_t(g.indices.size())};
  const auto cells = quartersFirst(g.mesh, g.vertices, g.indices, flat);
  ASSERT_EQ(cells.size(), 1u);
  ASSERT_EQ(cells[0].size(), 4u);
  uint32_t next = 0;
  for (const IndexCell& cell : cells[0]) {
    EXPECT_EQ(cell.firstIndex, next);  // one after the other, covering the range
    next += cell.indexCount;
    // A quarter of the 4 × 4 grid: 2 × 2 squares.
    EXPECT_EQ(cell.indexCount, 24u);
    EXPECT_FLOAT_EQ(cell.hi.x - cell.lo.x, 2);
    EXPECT_FLOAT_EQ(cell.hi.z - cell.lo.z, 2);
    for (uint32_t i = cell.firstIndex; i < cell.firstIndex + cell.indexCount; ++i) {
      const Vec3 p = at(g, g.indices[i]);
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, cell.lo)) &&
                  glm::all(glm::lessThanEqual(p, cell.hi)));
    }
  }
  EXPECT_EQ(next, g.indices.size());
  // Neighbouring quarters follow each other: each shares a side with the next.
  for (size_t c = 0; c + 1 < cells[0].size(); ++c) {
    const IndexCell &a = cells[0][c], &b = cells[0][c + 1];
    const bool touch =
        (a.hi.x == b.lo.x || b.hi.x == a.lo.x) != (a.hi.z == b.lo.z || b.hi.z == a.lo.z);
    EXPECT_TRUE(touch) << "quarters " << c << " and " << c + 1;
  }
  // The same triangles, corners untouched.
  auto sorted = [](const std::vector<uint32_t>& list) {
    std::vector<std::array<uint32_t, 3>> t;
    for (size_t i = 0; i < list.size(); i += 3) t.push_back({list[i], list[i + 1], list[i + 2]});
    std::sort(t.begin(), t.end());
    return t;
  };
  EXPECT_EQ(sorted(g.indices), sorted(before));
}

}  // namespace
