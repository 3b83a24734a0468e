#include "render/collect.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/skinned_mesh.h"
#include "render/camera_view.h"
#include "render/gpu_mesh.h"
#include "render/mesh_bounds.h"
#include "render/stable_sort.h"

namespace dc::gl {

namespace {

Look lookOf(const Material* m) {
  if (!m) return Look::Lit;
  const std::string& name = m->shader().name;
  if (name == "Lumaveil/trail") return Look::Trail;
  if (name == "Lumaveil/unlit") return Look::Unlit;
  return Look::Lit;
}

// A shadows-only renderer that casts no shadow has nothing to draw.
bool drawsNothing(const RendererComponent& r) {
  return r.shadowsOnly && !r.castShadows;
}

// Whether part `part` of submesh `i` (its first `flat` indices, or the
// rest) follows one joint throughout.
bool followsOneJoint(const GpuMesh& gpu, size_t i, int part, uint32_t flat) {
  if (i >= gpu.oneJoint.size() || i >= gpu.flatIndexCount.size()) return false;
  const auto& parts = gpu.oneJoint[i];
  if (part == 0) return parts[0];
  // Drawn as one (the trail), the range holds both of the upload's parts.
  return flat == gpu.flatIndexCount[i] ? parts[1] : parts[0] && parts[1];
}

// Where a renderer draws its object: its `drawOffset` added in world space.
Mat4 offsetOf(const RendererComponent& r) {
  return glm::translate(Mat4(1), r.drawOffset);
}

}  // namespace

MeshCollector::MeshCollector(MeshCache& meshes, Warn warn)
    : meshes_(meshes), warn_(std::move(warn)) {}

void MeshCollector::collect(Scene& scene, const CameraView& view, DrawList& list) {
  list.opaque.clear();
  list.transparent.clear();
  list.shadowOnly.clear();
  list.seeThrough.clear();
  list.palettesUsed = 0;
  for (const auto& object : scene.objects()) {
    const GameObject& o = *object;
    if (!o.alive() || !o.activeInHierarchy()) continue;
    for (const auto& c : o.components())
      if (c->alive() && c->enabled()) addComponent(o, *c, view, list);
  }
  stableSort(list.transparent, list.sortScratch,
             [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
}

void MeshCollector::addComponent(const GameObject& o, Component& c, const CameraView& view,
                                 DrawList& list) {
  if (auto* mr = dynamic_cast<MeshRenderer*>(&c)) {
    if (drawsNothing(*mr)) return;
    const auto* filter = o.getComponent<MeshFilter>();
    if (filter && filter->mesh())
      addRenderer(*mr, filter->mesh(), offsetOf(*mr) * o.localToWorld(), -1, view, list);
  } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(&c)) {
    const auto& mesh = sr->sharedMesh();
    if (!mesh || drawsNothing(*sr)) return;
    const Mat4 offset = offsetOf(*sr);
    const int palette = mesh->skinned() ? pose(*sr, offset, list) : -1;
    addRenderer(*sr, mesh, offset * o.localToWorld(), palette, view, list);
  }
}

// A new palette holding the renderer's joint matrices (moved by its draw
// offset), as many as a draw can take.
int MeshCollector::pose(const SkinnedMeshRenderer& r, const Mat4& offset, DrawList& list) {
  if (list.palettesUsed == list.palettes.size()) list.palettes.emplace_back();
  const int palette = int(list.palettesUsed++);
  std::vector<Mat4>& joints = list.palettes[size_t(palette)];
  r.skinMatrices(offset, joints);
  if (joints.size() > size_t(kMaxJoints)) {
    joints.resize(size_t(kMaxJoints));
    if (!warnedJoints_ && warn_)
      warn_("a skeleton has more than " + std::to_string(kMaxJoints) +
            " joints; the vertices of the others stay with their object");
    warnedJoints_ = true;
  }
  return palette;
}

void MeshCollector::addRenderer(const RendererComponent& r, const std::shared_ptr<const Mesh>& mesh,
                                const Mat4& model, int palette, const CameraView& view,
                                DrawList& list) {
  const GpuMesh* gpu = meshes_.get(mesh);
  if (!gpu) return;
  Placed placed{gpu, model, palette, Vec4(0), {Vec3(0), Vec3(0)}};
  if (palette >= 0) placed.posedBox = posedBox(*gpu, model, list.palettes[size_t(palette)]);
  const auto& [lo, hi] = placed.posedBox;
  placed.sphere = palette < 0 ? sphereThrough(model, gpu->bounds)
                              : Vec4((lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f);
  for (size_t i = 0; i < mesh->submeshCount(); ++i)
    addSubmesh(r, placed, i, mesh->submesh(i), view, list);
}

// Submesh i uses material i, or the last. Its flat faces (first in its
// range) and the rest are drawn apart, each with its own program; the
// trail's rim follows the view, so it has one.
void MeshCollector::addSubmesh(const RendererComponent& r, const Placed& placed, size_t i,
                               SubMesh range, const CameraView& view, DrawList& list) {
  const auto& materials = r.materials();
  const Material* material =
      materials.empty() ? nullptr : materials[std::min(i, materials.size() - 1)].get();
  const Look look = lookOf(material);
  // An invisible afterimage costs nothing: "alpha" 0 means not there.
  if (look == Look::Trail && material &&
      material->getFloat("alpha") < RendererSettings::kInvisibleTrailAlpha)
    return;
  const GpuMesh& gpu = *placed.gpu;
  const uint32_t flat =
      look == Look::Trail || i >= gpu.flatIndexCount.size() ? 0 : gpu.flatIndexCount[i];
  const SubMesh parts[2] = {{range.firstIndex, flat},
                            {range.firstIndex + flat, range.indexCount - flat}};
  for (int part = 0; part < 2; ++part) {
    if (parts[part].indexCount == 0) continue;
    const MeshItem item{
        .mesh = placed.gpu,
        .sphere = placed.sphere,
        .range = parts[part],
        .material = material,
        .model = placed.model,
        .palette = placed.palette,
        .look = look,
        .faceted = part == 0,
        .castShadows = r.castShadows,
        .depth = view.depthOf(Vec3(placed.model[3])),
        .posedMin = placed.posedBox.first,
        .posedMax = placed.posedBox.second,
        .oneJoint = placed.palette >= 0 && followsOneJoint(gpu, i, part, flat),
    };
    place(item, r, i, list);
  }
}

// Into the list that draws it. Only an opaque lit part of flat faces is
// drawn by quarters, since a blended draw shows its triangles' order.
void MeshCollector::place(MeshItem item, const RendererComponent& r, size_t i, DrawList& list) {
  if (r.shadowsOnly) {
    list.shadowOnly.push_back(item);
    return;
  }
  if (r.seeThrough > 0) {
    MeshItem again = item;
    again.seeThrough = r.seeThrough;
    list.seeThrough.push_back(again);
  }
  const auto& cells = item.mesh->cells;
  if (item.look == Look::Lit && item.faceted && !isTransparent(item) && i < cells.size() &&
      cells[i].size() > 1)
    item.cells = &cells[i];
  (isTransparent(item) ? list.transparent : list.opaque).push_back(item);
}

}  // namespace dc::gl
