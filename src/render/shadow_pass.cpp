#include "render/shadow_pass.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/frustum.h"
#include "render/gpu_mesh.h"
#include "render/mesh_draw.h"
#include "render/mesh_programs.h"
#include "render/sun_texels.h"

namespace dc::gl {

namespace {

using S = RendererSettings;

int mapSizeFor(const RendererSettings& s) {
  return std::max(S::kMinShadowMapSize, s.shadowMapSize);
}

// Where the square is centred: the point of the ground the camera looks
// at, or a little ahead of a camera that looks about level.
Vec3 shadowFocus(const CameraView& view) {
  Vec3 focus = view.position + view.forward * S::kShadowFocusAhead;
  if (view.forward.y < -S::kShadowFocusMinDescent) {
    const float t = -view.position.y / view.forward.y;
    if (t > 0 && t < S::kShadowFocusFarthest) focus = view.position + view.forward * t;
  }
  return focus;
}

bool castsShadow(const MeshItem& item, const Frustum& sunBox) {
  return item.castShadows && item.look != Look::Trail && sunBox.sees(item.sphere);
}

}  // namespace

Mat4 sunViewProjection(const CameraView& view, const RendererSettings& s) {
  Vec3 focus = shadowFocus(view);
  const Vec3 towards = glm::normalize(s.towardsSun);
  // The map's rows run along the world's x, across the screen for the
  // game's camera, which looks along z: a block of pixels then reads from
  // fewer of the map's rows, which llvmpipe's reads are cheaper for. A sun
  // along x keeps the upright square.
  const Vec3 up = std::abs(towards.x) < 0.99f ? glm::cross(kRight, -towards) : kUp;
  const float r = s.shadowRadius;
  const float step = 2 * r / float(std::max(1, mapSizeFor(s))) * float(S::kShadowStep);
  const Mat4 axes = glm::lookAt(Vec3(0), -towards, up);
  const Vec3 snapped = glm::round(Vec3(axes * Vec4(focus, 1)) / step) * step;
  focus = Vec3(glm::transpose(axes) * Vec4(snapped, 0));
  const Mat4 lightView = glm::lookAt(focus + towards * (r * S::kSunDistance), focus, up);
  return glm::ortho(-r, r, -r, r, S::kSunNear, r * S::kSunDepth) * lightView;
}

ShadowPass::ShadowPass(const RendererSettings& settings, MeshPrograms& programs, MeshDraw& draw)
    : settings_(settings), programs_(programs), draw_(draw) {}

void ShadowPass::makeMap() {
  const int size = mapSizeFor(settings_);
  if (depth_ && size == size_) return;
  size_ = size;
  updates_.forget();
  depth_ = Texture::make();
  glBindTexture(GL_TEXTURE_2D, depth_.id());
  // 16 bits: half the memory of a float map, so the lit pixels' reads of
  // it are cheaper on llvmpipe, and a step of the sun's depth range is about
  // 2 mm, far under the lit shaders' bias.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!framebuffer_) framebuffer_ = Framebuffer::make();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.id(), 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Outside the frame's shadow area the lit shaders take the sun as
// unblocked without reading the map, as the far plane there would say.
void ShadowPass::draw(Frame& frame) {
  makeMap();
  frame.shadowTexel = settings_.shadows ? 1.0f / float(size_) : 0.0f;
  frame.shadowArea = Vec4(0);
  if (!settings_.shadows) {
    updates_.forget();
    return;
  }
  gatherCasters(frame);
  const ShadowUpdates::Plan& plan = updates_.plan(frame.light, size_, prints_);
  setShadowArea(frame);
  if (plan.whole ? plan.area.empty() : plan.redraw.empty()) return;
  drawPlan(plan, frame);
}

// Each caster leaves a print: what it draws and the texels it may write.
void ShadowPass::gatherCasters(Frame& frame) {
  const Frustum sunBox(frame.light);
  const SunTexels texels(frame.light, size_);
  const DrawList& list = frame.meshes;
  casters_.clear();
  prints_.clear();
  for (const auto* items : {&list.opaque, &list.transparent, &list.shadowOnly})
    for (const MeshItem& item : *items) {
      if (!castsShadow(item, sunBox)) continue;
      CasterPrint print;
      print.mesh = item.mesh;
      print.upload = item.mesh->upload;
      print.firstIndex = item.range.firstIndex;
      print.indexCount = item.range.indexCount;
      print.model = item.model;
      if (item.palette >= 0) print.pose = poseOf(list.paletteOf(item));
      print.texels = texels.reached(item, S::kCasterMarginTexels);
      print.caster = casters_.size();
      casters_.push_back(&item);
      prints_.push_back(print);
    }
}

// The union of the prints the map holds, a little inside.
void ShadowPass::setShadowArea(Frame& frame) const {
  TexelRect all;
  for (const CasterPrint& print : updates_.prints())
    all = all.empty()
              ? print.texels
              : TexelRect{glm::min(all.min, print.texels.min), glm::max(all.max, print.texels.max)};
  if (all.empty()) return;
  const int inset = S::kShadowAreaInsetTexels;
  frame.shadowArea = Vec4(Vec2(all.min + inset), Vec2(all.max - inset)) / float(size_);
}

void ShadowPass::drawPlan(const ShadowUpdates::Plan& plan, Frame& frame) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glViewport(0, 0, size_, size_);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(S::kShadowOffsetFactor, S::kShadowOffsetUnits);
  if (plan.whole)
    redraw(plan.area, frame);
  else
    for (const TexelRect& rect : plan.redraw) redraw(rect, frame);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
}

// Clears `rect` and draws every caster that reaches it, one depth program
// at a time.
void ShadowPass::redraw(const TexelRect& rect, Frame& frame) {
  glScissor(rect.min.x, rect.min.y, rect.max.x - rect.min.x, rect.max.y - rect.min.y);
  glClear(GL_DEPTH_BUFFER_BIT);
  for (MeshProgram* program : programs_.depthPrograms()) {
    bool used = false;
    for (const CasterPrint& print : updates_.prints()) {
      const MeshItem& item = *casters_[print.caster];
      if (&programs_.depthFor(item) != program || !print.texels.overlaps(rect)) continue;
      if (!used) {
        glUseProgram(program->program.id());
        glUniformMatrix4fv(program->lightViewProjection, 1, GL_FALSE, glm::value_ptr(frame.light));
        used = true;
      }
      // Both sides: with the slope offset, the faces turned away from the
      // sun still close the shadow's thin edges.
      draw_.drawItem(item, *program, frame, true);
    }
  }
}

}  // namespace dc::gl
