#include "render/mesh_faces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/mesh.h"

namespace dc::gl {

namespace {

bool sameLook(const Vertex& a, const Vertex& b) {
  return std::equal(a.normal, a.normal + 3, b.normal) && std::equal(a.uv, a.uv + 2, b.uv) &&
         std::equal(a.color, a.color + 4, b.color);
}

bool sameSkin(const SkinVertex& a, const SkinVertex& b) {
  return std::equal(a.joints, a.joints + 4, b.joints) &&
         std::equal(a.weights, a.weights + 4, b.weights);
}

// A corner's place: its position's bits and its skin's, so that corners
// that are one after any transform compare equal.
struct Place {
  std::array<uint32_t, 3> position;
  std::array<uint16_t, 4> joints;
  std::array<uint32_t, 4> weights;
  bool operator==(const Place&) const = default;
};

struct PlaceHash {
  size_t operator()(const Place& p) const {
    size_t h = 1469598103934665603ull;
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    for (uint32_t v : p.position) mix(v);
    for (uint16_t v : p.joints) mix(v);
    for (uint32_t v : p.weights) mix(v);
    return h;
  }
};

// For every vertex, the first vertex in its place.
std::vector<uint32_t> placesOf(const std::vector<Vertex>& vertices,
                               const std::vector<SkinVertex>& skin) {
  std::unordered_map<Place, uint32_t, PlaceHash> first;
  first.reserve(vertices.size());
  std::vector<uint32_t> place(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    Place p{};
    std::memcpy(p.position.data(), vertices[i].position, sizeof(p.position));
    if (!skin.empty()) {
      std::copy(skin[i].joints, skin[i].joints + 4, p.joints.begin());
      std::memcpy(p.weights.data(), skin[i].weights, sizeof(p.weights));
    }
    place[i] = first.try_emplace(p, uint32_t(i)).first->second;
  }
  return place;
}

}  // namespace

std::vector<uint32_t> flatFacesFirst(const Mesh& mesh, const std::vector<Vertex>& vertices,
                                     const std::vector<SkinVertex>& skin,
                                     std::vector<uint32_t>& indices) {
  std::vector<uint32_t> counts(mesh.submeshCount(), 0);
  std::vector<SubMesh> ranges;
  for (size_t i = 0; i < mesh.submeshCount(); ++i) ranges.push_back(mesh.submesh(i));
  std::sort(ranges.begin(), ranges.end(),
            [](const SubMesh& a, const SubMesh& b) { return a.firstIndex < b.firstIndex; });
  for (size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i - 1].firstIndex + ranges[i - 1].indexCount > ranges[i].firstIndex) return counts;
  auto flat = [&](const std::array<uint32_t, 3>& t) {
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
    for (size_t t = range.firstIndex; t + 2 < end; t += 3)
      faces.push_back({indices[t], indices[t + 1], indices[t + 2]});
    const auto split = std::stable_partition(faces.begin(), faces.end(), flat);
    counts[i] = uint32_t(split - faces.begin()) * 3;
    size_t at = range.firstIndex;
    for (const auto& f : faces)
      for (uint32_t v : f) indices[at++] = v;
  }
  return counts;
}

bool isClosedSurface(const std::vector<Vertex>& vertices, const std::vector<SkinVertex>& skin,
                     const std::vector<uint32_t>& indices) {
  if (indices.empty()) return false;
  const std::vector<uint32_t> place = placesOf(vertices, skin);
  // Each directed edge once; its reverse must be there, also once.
  std::unordered_map<uint64_t, int> edges;
  edges.reserve(indices.size());
  auto key = [](uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; };
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = place[indices[t + size_t(k)]], b = place[indices[t + size_t(k + 1) % 3]];
      if (a == b || ++edges[key(a, b)] > 1) return false;
    }
  for (const auto& [edge, count] : edges) {
    auto reverse = edges.find(key(uint32_t(edge), uint32_t(edge >> 32)));
    if (reverse == edges.end() || reverse->second != 1) return false;
  }
  return true;
}

std::vector<uint32_t> sharedCorners(const std::vector<Vertex>& vertices,
                                    const std::vector<SkinVertex>& skin,
                                    const std::vector<uint32_t>& indices) {
  const std::vector<uint32_t> place = placesOf(vertices, skin);
  std::vector<uint32_t> out(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) out[i] = place[indices[i]];
  return out;
}

}  // namespace dc::gl
