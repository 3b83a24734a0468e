// The renderer: draws what a scene holds at the end of a frame into a
// framebuffer object. It only reads the scene; the simulation never waits
// for it or depends on it.
//
// A frame, in order:
//   1. the sun's shadow map, from the meshes that cast shadows (kept from
//      frame to frame: only the texels of casters that changed are redrawn);
//      shadows-only renderers are drawn here and nowhere else;
//   2. opaque meshes (lit or unlit, static or GPU-skinned);
//   3. everything transparent, back to front: trail copies ("Lumaveil/trail",
//      blended, depth-tested, no depth write), translucent materials,
//      sprites, line strips, particles and 3D text labels;
//   4. the HUD of every canvas over the scene, in canvas order.
// The camera is the scene's main camera as it stands (field of view,
// position, rotation); the HUD is laid out for the engine's screen size and
// scaled to the target.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/math.h"
#include "render/camera_view.h"

namespace dc {

class Scene;

namespace gl {
class RenderTarget;
}

struct RenderSettings {
  Color clearColor{0.55f, 0.74f, 0.92f, 1};
  Vec3 towardsSun = glm::normalize(Vec3(-0.45f, 1.0f, -0.55f));
  Vec3 sunColor{0.72f, 0.70f, 0.64f};
  Vec3 ambient{0.42f, 0.44f, 0.50f};
  bool shadows = true;
  int shadowMapSize = 2048;
  // Half the side of the square around the camera's focus that casts shadows.
  float shadowRadius = 22;
};

struct RenderStats {
  int drawCalls = 0;
  size_t triangles = 0;
};

class Renderer {
 public:
  using Warn = std::function<void(const std::string&)>;

  // Builds every program from `assetsDir`/shaders; needs a current GL
  // context. Null, with the failing shader's name and log in `error`.
  static std::unique_ptr<Renderer> create(const std::filesystem::path& assetsDir, Warn warn,
                                          std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  RenderSettings& settings();
  // Draws the scene as it stands now into `target` (left bound).
  void render(Scene& scene, gl::RenderTarget& target);
  // A window's frame: the scene (black while none is loaded) drawn into
  // `target` at the window's size and copied to the window.
  void present(Scene* scene, gl::RenderTarget& target, int width, int height);
  // What the last frame drew.
  const RenderStats& stats() const;
  const CameraView& lastView() const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dc
