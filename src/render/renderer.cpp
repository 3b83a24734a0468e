#include "render/renderer.h"

#include <algorithm>

#include "render/collect.h"
#include "render/font_cache.h"
#include "render/frame.h"
#include "render/gpu_mesh.h"
#include "render/hud_pass.h"
#include "render/mesh_draw.h"
#include "render/mesh_programs.h"
#include "render/opaque_pass.h"
#include "render/quad_batch.h"
#include "render/quad_builders.h"
#include "render/quad_program.h"
#include "render/render_target.h"
#include "render/see_through_pass.h"
#include "render/shadow_pass.h"
#include "render/shadow_receivers.h"
#include "render/soft_dot.h"
#include "render/sun_texels.h"
#include "render/texture_cache.h"
#include "render/transparent_pass.h"
#include "render/world_scale.h"

namespace dc {

struct Renderer::Impl {
  // The GL objects are made in the order of the members: the programs, the
  // caches, the quad batches, the particle dot, then the shadow map.
  Impl(const std::filesystem::path& assetsDir, const Warn& warn, gl::MeshPrograms meshPrograms,
       gl::QuadProgram quadProgram)
      : programs(std::move(meshPrograms)),
        quads(std::move(quadProgram)),
        textures(assetsDir, warn),
        fonts(assetsDir, warn),
        dot(gl::makeSoftDot()),
        collector(meshes, warn),
        draw(programs, textures, settings),
        shadow(settings, programs, draw) {
    shadow.makeMap();
  }

  void render(Scene& scene, const gl::Picture& picture) {
    const Vec2 size(float(picture.size.width), float(picture.size.height));
    beginFrame(scene, size);
    collect(scene, size);
    startDrawing();
    shadow.draw(frame);
    gl::markSunlit(frame.meshes, shadow.prints(), gl::SunTexels(frame.light, shadow.mapSize()),
                   settings.shadows, programs);
    // The world may go into a smaller texture of the same shape (the camera
    // keeps the picture's aspect); the HUD always takes the whole picture.
    worldScale.begin(picture, settings.worldPixelCap);
    clearPicture();
    gl::drawOpaquePass(frame, draw);
    gl::drawTransparentPass(frame, draw, quads, worldQuads);
    gl::drawSeeThroughPass(frame, draw);
    worldScale.finish(picture, quads, frame.stats);
    gl::drawHudPass(frame, quads, hudQuads, size);
    finishDrawing();
  }

  // The camera as it stands and the sun's square around what it looks at.
  void beginFrame(Scene& scene, Vec2 size) {
    frame.stats = {};
    frame.view = mainCameraView(scene, size.x / std::max(1.0f, size.y));
    frame.viewProjection = frame.view.viewProjection();
    frame.light = gl::sunViewProjection(frame.view, settings);
  }

  // The meshes, the world's quads far to near, and the HUD's quads.
  void collect(Scene& scene, Vec2 size) {
    collector.collect(scene, frame.view, frame.meshes);
    gl::QuadSources sources{textures, fonts, dot.id(), glyphs};
    worldQuads.clear();
    gl::addWorldQuads(scene, frame.view, size, sources, worldQuads);
    worldQuads.sortBackToFront();
    hudQuads.clear();
    gl::addHudQuads(scene, size, sources, hudQuads);
  }

  void startDrawing() {
    glDisable(GL_BLEND);
    draw.startFrame();
    // The view mirrors the engine's left-handed axes (+X right, +Z forward)
    // into GL's, so front faces come out clockwise on screen.
    glFrontFace(GL_CW);
  }

  // The sky, an empty depth buffer, and the shadow map where the lit
  // shaders read it.
  void clearPicture() {
    const Color& c = settings.clearColor;
    glClearColor(c.r, c.g, c.b, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GLenum(GL_TEXTURE0 + RendererSettings::kShadowUnit));
    glBindTexture(GL_TEXTURE_2D, shadow.map());
  }

  // GL's defaults back for whatever draws next, and the GPU copies of what
  // is gone let go.
  void finishDrawing() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    glUseProgram(0);
    meshes.collect();
    textures.collect();
  }

  RendererSettings settings;
  gl::Frame frame;
  gl::MeshPrograms programs;
  gl::QuadProgram quads;
  gl::MeshCache meshes;
  gl::TextureCache textures;
  gl::FontCache fonts;
  gl::QuadBatch worldQuads, hudQuads;
  std::vector<Font::Glyph> glyphs;  // a label's, while its quads are made
  gl::Texture dot;
  gl::MeshCollector collector;
  gl::MeshDraw draw;
  gl::ShadowPass shadow;
  gl::WorldScale worldScale;
};

std::unique_ptr<Renderer> Renderer::create(const std::filesystem::path& assetsDir, Warn warn,
                                           std::string* error) {
  const auto shaders = assetsDir / "shaders";
  gl::MeshPrograms programs;
  if (!programs.build(shaders, warn, error)) return nullptr;
  gl::QuadProgram quads;
  if (!quads.build(shaders, error)) return nullptr;
  auto impl = std::make_unique<Impl>(assetsDir, warn, std::move(programs), std::move(quads));
  impl->programs.warnShadersWithoutLook();
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;
RendererSettings& Renderer::settings() {
  return impl_->settings;
}
void Renderer::present(Scene* scene, gl::RenderTarget& target, int width, int height) {
  // A world drawn smaller is stretched straight onto the window and the HUD
  // drawn there: where the cap applies, a copy of the whole picture would
  // cost about what the world's cap saved (a software renderer's copy of a
  // phone screen at ratio 3 takes about as long as a frame at ratio 1).
  const gl::PixelSize window{width, height};
  if (scene && gl::worldSize(window, impl_->settings.worldPixelCap) != window) {
    impl_->render(*scene, gl::Picture::window(width, height));
    return;
  }
  target.resize(width, height);
  if (scene) {
    render(*scene, target);
  } else {
    target.bind();
    const Color& c = impl_->settings.emptyColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  target.blitToScreen(width, height);
}

void Renderer::render(Scene& scene, gl::RenderTarget& target) {
  impl_->render(scene, gl::Picture::of(target));
}
const RenderStats& Renderer::stats() const {
  return impl_->frame.stats;
}
const CameraView& Renderer::lastView() const {
  return impl_->frame.view;
}

}  // namespace dc
