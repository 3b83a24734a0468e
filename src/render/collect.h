// Gathering what a frame draws from the scene: every active, enabled mesh
// renderer and skinned mesh renderer, one item per drawn part of each
// submesh with its material, sorted into the opaque, transparent and
// shadows-only lists, and again into the see-through list for renderers
// that show through what hides them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/base/math.h"
#include "render/draw_list.h"

namespace dc {
class Scene;
class GameObject;
class Component;
class RendererComponent;
class SkinnedMeshRenderer;
struct Mesh;
struct CameraView;
}  // namespace dc

namespace dc::gl {

class MeshCache;

class MeshCollector {
 public:
  using Warn = std::function<void(const std::string&)>;

  MeshCollector(MeshCache& meshes, Warn warn);
  // Fills `list` with the scene's meshes as `view` sees them, uploading
  // those that are new or changed.
  void collect(Scene& scene, const CameraView& view, DrawList& list);

 private:
  // A renderer's mesh as it stands this frame.
  struct Placed {
    const GpuMesh* gpu;
    Mat4 model;
    int palette;  // -1: static
    Vec4 sphere;
    std::pair<Vec3, Vec3> posedBox;  // skinned only
  };

  void addComponent(const GameObject& o, Component& c, const CameraView& view, DrawList& list);
  int pose(const SkinnedMeshRenderer& r, const Mat4& offset, DrawList& list);
  void addRenderer(const RendererComponent& r, const std::shared_ptr<const Mesh>& mesh,
                   const Mat4& model, int palette, const CameraView& view, DrawList& list);
  void addSubmesh(const RendererComponent& r, const Placed& placed, size_t i, SubMesh range,
                  const CameraView& view, DrawList& list);
  static void place(MeshItem item, const RendererComponent& r, size_t i, DrawList& list);

  MeshCache& meshes_;
  Warn warn_;
  bool warnedJoints_ = false;
};

}  // namespace dc::gl
