/*
 * Checks mesh data for consistency and manages the list of materials that renderers share. A mesh
 * without submeshes is treated as one run over all its indices.
 */
#include "platform/render_data/mesh.h"

#include "platform/render_data/material.h"

namespace dc {

SubMesh Mesh::submesh(size_t i) const {
  // The index is ignored in this case; otherwise it must be below submeshCount(), as it is not
  // checked.
  if (submeshes.empty()) return SubMesh{0, uint32_t(indices.size())};
  return submeshes[i];
}

bool Mesh::valid(std::string* problem) const {
  auto fail = [problem](std::string what) {
    if (problem) *problem = std::move(what);
    return false;
  };
  const size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return fail("normals do not match the positions");
  if (!uvs.empty() && uvs.size() != n) return fail("uvs do not match the positions");
  if (!colors.empty() && colors.size() != n) return fail("colors do not match the positions");
  // Once joints and weights agree, comparing joints with the positions covers both.
  if (joints.size() != weights.size()) return fail("joints and weights differ in length");
  if (!joints.empty() && joints.size() != n) return fail("joints do not match the positions");
  if (indices.size() % 3 != 0) return fail("the index count is not a multiple of 3");
  for (uint32_t i : indices)
    if (i >= n) return fail("index " + std::to_string(i) + " is past the last vertex");
  // The sum is made in 64 bits: 4294967295 + 3 in 32 bits would wrap to 2 and pass as in range.
  for (const SubMesh& s : submeshes)
    if (uint64_t(s.firstIndex) + s.indexCount > indices.size() || s.indexCount % 3 != 0)
      return fail("a submesh lies outside the index list");
  return true;
}

std::string validateSeeThrough(float seeThrough) {
  // NaN fails both comparisons and is refused too.
  return seeThrough >= 0 && seeThrough <= 1 ? "" : "field 'seeThrough': must be between 0 and 1";
}

const std::shared_ptr<Material>& RendererComponent::material() const {
  // The method returns a reference, so the empty case needs a null pointer that outlives the call.
  static const std::shared_ptr<Material> kNone;
  return materials_.empty() ? kNone : materials_.front();
}

void RendererComponent::setMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty())
    materials_.push_back(std::move(material));
  else
    materials_.front() = std::move(material);
}

void RendererComponent::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
}

}  // namespace dc
