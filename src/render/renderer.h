// The renderer: draws what a scene holds at the end of a frame into a
// framebuffer object. It only reads the scene; the simulation never waits
// for it or depends on it.
//
// A frame, in order (each pass in its own file):
//   0. what to draw, gathered from the scene (collect.h, quad_builders.h);
//   1. the sun's shadow map, from the meshes that cast shadows (kept from
//      frame to frame: only the texels of casters that changed are redrawn);
//      shadows-only renderers are drawn here and nowhere else
//      (shadow_pass.h), then the meshes no shadow reaches are marked
//      (shadow_receivers.h);
//   2. opaque meshes (lit or unlit, static or GPU-skinned; opaque_pass.h);
//   3. everything transparent, back to front: trail copies ("Lumaveil/trail",
//      blended, depth-tested, no depth write), translucent materials,
//      sprites, line strips, particles and 3D text labels
//      (transparent_pass.h);
//   4. the HUD of every canvas over the scene, in canvas order (hud_pass.h).
// Its numbers are in renderer_settings.h.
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
#include "render/renderer_settings.h"

namespace dc {

class Scene;

namespace gl {
class RenderTarget;
}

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

  RendererSettings& settings();
  // Draws the scene as it stands now into `target` (left bound).
  void render(Scene& scene, gl::RenderTarget& target);
  // A window's frame: the scene (black while none is loaded) drawn into
  // `target` at the window's size and copied to the window; with the world
  // capped below the window's pixels (settings().worldPixelCap), drawn
  // straight onto the window instead.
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
