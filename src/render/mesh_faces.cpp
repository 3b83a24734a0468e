/*
 * Reorders and rewires a mesh's triangle indices so that cheaper draws become possible, and
 * answers questions about the surface. flatFacesFirst has to run first: it moves flat faces to the
 * front of each submesh and returns their counts, which the quartering, one-joint and faceted
 * steps take to find them. Vertices are never changed, and each submesh keeps its index range
 * throughout. Finding shared corners and testing for closedness both rest on one map from each
 * vertex to the first vertex in the same place.
 */
#include "render/mesh_faces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/render_data/mesh.h"

namespace dc::gl {

namespace {

// Compares exactly, without tolerance. Position is left out because a triangle's corners differ
// there anyway.
bool sameLook(const Vertex& a, const Vertex& b) {
  return std::equal(a.normal, a.normal + 3, b.normal) && std::equal(a.uv, a.uv + 2, b.uv) &&
         std::equal(a.color, a.color + 4, b.color);
}

// Slots are compared in order, so the same joints listed in another order count as a different
// skin.
bool sameSkin(const SkinVertex& a, const SkinVertex& b) {
  return std::equal(a.joints, a.joints + 4, b.joints) &&
         std::equal(a.weights, a.weights + 4, b.weights);
}

// A corner's place: its position's bits and its skin's, so that corners
// that are one after any transform compare equal.
struct Place {
  // Bits instead of floats keep equality and hash in agreement: 0.0 and -0.0 are equal as floats
  // but would hash apart. Here they are two places.
  std::array<uint32_t, 3> position;
  std::array<uint16_t, 4> joints;
  std::array<uint32_t, 4> weights;
  bool operator==(const Place&) const = default;
};

struct PlaceHash {
  size_t operator()(const Place& p) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    for (uint32_t v : p.position) mix(v);
    for (uint16_t v : p.joints) mix(v);
    for (uint32_t v : p.weights) mix(v);
    return size_t(h);
  }
};

// For every vertex, the first vertex in its place.
std::vector<uint32_t> placesOf(const std::vector<Vertex>& vertices,
                               const std::vector<SkinVertex>& skin) {
  std::unordered_map<Place, uint32_t, PlaceHash> first;
  first.reserve(vertices.size());
  std::vector<uint32_t> place(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    // Without a skin the joints and weights stay zero, so position alone decides.
    Place p{};
    std::memcpy(p.position.data(), vertices[i].position, sizeof(p.position));
    if (!skin.empty()) {
      std::copy(skin[i].joints, skin[i].joints + 4, p.joints.begin());
      std::memcpy(p.weights.data(), skin[i].weights, sizeof(p.weights));
    }
    // try_emplace keeps an existing entry, so the lowest index stands for the place: if vertices 0
    // and 2 coincide, the result is {0, 1, 0}. A representative maps to itself, which
    // facetedCorners relies on.
    place[i] = first.try_emplace(p, uint32_t(i)).first->second;
  }
  return place;
}

// Whether two submeshes share indices: then none may be reordered.
bool rangesOverlap(const Mesh& mesh) {
  std::vector<SubMesh> ranges;
  for (size_t i = 0; i < mesh.submeshCount(); ++i) ranges.push_back(mesh.submesh(i));
  // Once sorted by start, comparing neighbours is enough: a range reaching past a later one also
  // reaches past the start of the next. Ranges that merely touch, such as 0 to 6 and 6 to 12, do
  // not overlap.
  std::sort(ranges.begin(), ranges.end(),
            [](const SubMesh& a, const SubMesh& b) { return a.firstIndex < b.firstIndex; });
  for (size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i - 1].firstIndex + ranges[i - 1].indexCount > ranges[i].firstIndex) return true;
  return false;
}

}  // namespace

std::vector<uint32_t> flatFacesFirst(const Mesh& mesh, const std::vector<Vertex>& vertices,
                                     const std::vector<SkinVertex>& skin,
                                     std::vector<uint32_t>& indices) {
  std::vector<uint32_t> counts(mesh.submeshCount(), 0);
  // Zero counts mean no face is treated as flat, and the indices stay as they were.
  if (rangesOverlap(mesh)) return counts;
  auto flat = [&](const std::array<uint32_t, 3>& t) {
    // Comparing both other corners with the first is enough, as exact equality carries over
    // between them.
    for (int k : {1, 2}) {
      if (!sameLook(vertices[t[0]], vertices[t[k]])) return false;
      if (!skin.empty() && !sameSkin(skin[t[0]], skin[t[k]])) return false;
    }
    return true;
  };
  std::vector<std::array<uint32_t, 3>> faces;
  for (size_t i = 0; i < mesh.submeshCount(); ++i) {
    const SubMesh range = mesh.submesh(i);
    const size_t end = std::min(size_t(range.firstIndex) + range.indexCount, indices.size());
    faces.clear();
    // One or two indices left over at the end form no triangle and stay where they are.
    for (size_t t = range.firstIndex; t + 2 < end; t += 3)
      faces.push_back({indices[t], indices[t + 1], indices[t + 2]});
    const auto split = std::stable_partition(faces.begin(), faces.end(), flat);
    // Counted in indices, not triangles: 2 flat faces out of 5 give 6.
    counts[i] = uint32_t(split - faces.begin()) * 3;
    size_t at = range.firstIndex;
    for (const auto& f : faces)
      for (uint32_t v : f) indices[at++] = v;
  }
  return counts;
}

std::vector<std::vector<IndexCell>> quartersFirst(const Mesh& mesh,
                                                  const std::vector<Vertex>& vertices,
                                                  std::vector<uint32_t>& indices,
                                                  const std::vector<uint32_t>& flatIndexCount) {
  std::vector<std::vector<IndexCell>> cells(mesh.submeshCount());
  if (vertices.empty() || indices.empty() || rangesOverlap(mesh)) return cells;
  auto at = [&](uint32_t v) {
    return Vec3(vertices[v].position[0], vertices[v].position[1], vertices[v].position[2]);
  };
  // The box covers the whole mesh, so all submeshes are split at the same middle. Vertices no
  // index uses do not widen it.
  Vec3 lo(1e30f), hi(-1e30f);
  for (uint32_t v : indices) lo = glm::min(lo, at(v)), hi = glm::max(hi, at(v));
  // The two widest sides of the box.
  const Vec3 size = hi - lo;
  // For a tile of size (10, 0.5, 10) the narrow axis is 1, leaving a = 0 and b = 2.
  const int narrow = size.x <= size.y && size.x <= size.z ? 0 : size.y <= size.z ? 1 : 2;
  const int a = narrow == 0 ? 1 : 0, b = narrow == 2 ? 1 : 2;
  const Vec3 middle = (lo + hi) * 0.5f;
  // Quarters in a ring, so that neighbours in the list share a side.
  constexpr int kRing[4] = {0, 1, 3, 2};
  // A triangle goes whole into the quarter holding its centre; one exactly on the middle counts as
  // the low side. Low-low gives 0, high a gives 1, both high 2 and high b alone 3.
  auto quarterOf = [&](const std::array<uint32_t, 3>& t) {
    const Vec3 c = (at(t[0]) + at(t[1]) + at(t[2])) / 3.0f;
    return kRing[int(c[a] > middle[a]) + 2 * int(c[b] > middle[b])];
  };
  std::vector<std::array<uint32_t, 3>> faces;
  for (size_t i = 0; i < mesh.submeshCount() && i < flatIndexCount.size(); ++i) {
    const size_t first = mesh.submesh(i).firstIndex;
    const size_t end = std::min(first + flatIndexCount[i], indices.size());
    faces.clear();
    for (size_t t = first; t + 2 < end; t += 3)
      faces.push_back({indices[t], indices[t + 1], indices[t + 2]});
    // Stable, so triangles within a quarter keep their order.
    std::stable_sort(faces.begin(), faces.end(),
                     [&](const auto& x, const auto& y) { return quarterOf(x) < quarterOf(y); });
    size_t out = first;
    for (size_t f = 0; f < faces.size(); ++f) {
      // A cell opens only when the quarter changes, so a quarter without faces gets none and the
      // list may hold fewer than four.
      if (f == 0 || quarterOf(faces[f]) != quarterOf(faces[f - 1]))
        cells[i].push_back({uint32_t(out), 0, Vec3(1e30f), Vec3(-1e30f)});
      IndexCell& cell = cells[i].back();
      for (uint32_t v : faces[f]) {
        indices[out++] = v;
        // The box follows the corners, not the quarter, so a triangle across the middle makes
        // neighbouring boxes overlap.
        cell.lo = glm::min(cell.lo, at(v)), cell.hi = glm::max(cell.hi, at(v));
      }
      cell.indexCount += 3;
    }
  }
  return cells;
}

std::vector<std::array<bool, 2>> oneJointParts(const Mesh& mesh,
                                               const std::vector<SkinVertex>& skin,
                                               const std::vector<uint32_t>& indices,
                                               const std::vector<uint32_t>& flatIndexCount) {
  std::vector<std::array<bool, 2>> parts(mesh.submeshCount(), {false, false});
  if (skin.empty()) return parts;
  auto oneJoint = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const SkinVertex& s = skin[indices[i]];
      // Exact test: a joint with its whole weight in a later slot fails. A stretch without indices
      // passes.
      if (s.weights[0] != 1 || s.weights[1] != 0 || s.weights[2] != 0 || s.weights[3] != 0)
        return false;
    }
    return true;
  };
  for (size_t i = 0; i < mesh.submeshCount(); ++i) {
    const SubMesh range = mesh.submesh(i);
    const size_t first = range.firstIndex, end = std::min(first + range.indexCount, indices.size());
    // Without a flat count the split falls at the start, and the whole submesh is judged as the
    // second part.
    const size_t split = std::min(first + (i < flatIndexCount.size() ? flatIndexCount[i] : 0), end);
    parts[i] = {oneJoint(first, split), oneJoint(split, end)};
  }
  return parts;
}

bool isClosedSurface(const std::vector<Vertex>& vertices, const std::vector<SkinVertex>& skin,
                     const std::vector<uint32_t>& indices) {
  if (indices.empty()) return false;
  // Edges are matched by place, so vertices doubled for a hard normal or a texture seam still
  // join. Skin is part of the place, as corners with different skins could part when posed.
  const std::vector<uint32_t> place = placesOf(vertices, skin);
  // Each directed edge once; its reverse must be there, also once.
  std::unordered_map<uint64_t, int> edges;
  edges.reserve(indices.size());
  auto key = [](uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; };
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = place[indices[t + size_t(k)]], b = place[indices[t + size_t(k + 1) % 3]];
      // A triangle with two corners in one place, or an edge run twice in the same direction, ends
      // the test as not closed.
      if (a == b || ++edges[key(a, b)] > 1) return false;
    }
  for (const auto& [edge, count] : edges) {
    // Swapping the key's halves gives the opposite edge. A tetrahedron's 12 directed edges pair
    // up; a quad of two triangles pairs only its diagonal, so it is open.
    auto reverse = edges.find(key(uint32_t(edge), uint32_t(edge >> 32)));
    if (reverse == edges.end() || reverse->second != 1) return false;
  }
  return true;
}

std::vector<uint32_t> facetedCorners(const Mesh& mesh, const std::vector<Vertex>& vertices,
                                     const std::vector<SkinVertex>& skin,
                                     const std::vector<uint32_t>& indices,
                                     const std::vector<uint32_t>& flatIndexCount) {
  const std::vector<uint32_t> place = placesOf(vertices, skin);
  // Starting from a copy leaves the triangles that are not flat unchanged.
  std::vector<uint32_t> out = indices;
  // Vertices already some triangle's last corner: taken again first.
  std::vector<bool> last(vertices.size(), false);
  for (size_t i = 0; i < mesh.submeshCount() && i < flatIndexCount.size(); ++i) {
    const size_t first = mesh.submesh(i).firstIndex;
    const size_t end = std::min(first + flatIndexCount[i], indices.size());
    for (size_t t = first; t + 2 < end; t += 3) {
      const uint32_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
      // The last corner: one that stands for its place already (shared with
      // every other triangle there), else one used last before, else any.
      int pick = 0;
      // Counting down lets the lowest matching corner win, and the second loop overrides the
      // first.
      for (int k = 2; k >= 0; --k)
        if (last[corner[k]]) pick = k;
      for (int k = 2; k >= 0; --k)
        if (place[corner[k]] == corner[k]) pick = k;
      last[corner[pick]] = true;
      for (int k = 0; k < 3; ++k) {
        // Rotating keeps the winding, so the face still points the same way: with pick 1, corners
        // A, B, C become C, A, B.
        const uint32_t v = corner[(pick + 1 + k) % 3];
        // Only the last corner keeps its own vertex, and with it the face's normal, texture
        // coordinate and colour. The other two may now carry another face's look and are right in
        // position and skin only.
        out[t + size_t(k)] = k == 2 ? v : place[v];
      }
    }
  }
  return out;
}

std::vector<uint32_t> sharedCorners(const std::vector<Vertex>& vertices,
                                    const std::vector<SkinVertex>& skin,
                                    const std::vector<uint32_t>& indices) {
  const std::vector<uint32_t> place = placesOf(vertices, skin);
  std::vector<uint32_t> out(indices.size());
  // Length and order stay the same, so submesh ranges still apply. Normals and colours may belong
  // to another corner, which limits the result to draws that read positions and skin.
  for (size_t i = 0; i < indices.size(); ++i) out[i] = place[indices[i]];
  return out;
}

}  // namespace dc::gl
