#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/scene.h"
#include "platform/skinned_mesh.h"
#include "render/font_cache.h"
#include "render/gpu_mesh.h"
#include "render/quad_batch.h"
#include "render/quad_builders.h"
#include "render/render_target.h"
#include "render/shader.h"
#include "render/shadow_updates.h"
#include "render/texture_cache.h"

namespace dc {

namespace {

constexpr GLint kShadowUnit = 7;  // material textures take the units below

enum class Look { Lit, Unlit, Trail };

// One program for meshes, with its uniforms found once.
struct MeshProgram {
  gl::ShaderProgram program;
  GLint model = -1, normalMatrix = -1, viewProjection = -1, lightViewProjection = -1;
  GLint joints = -1, towardsSun = -1, sunColor = -1, ambient = -1, shadowMap = -1;
  GLint shadowTexel = -1, shadowArea = -1, cameraPosition = -1, emission = -1;
  // Material property name → uniform location (-1 when the program has none).
  std::unordered_map<std::string, GLint> properties;

  void find() {
    auto u = [&](const char* name) { return program.uniform(name); };
    model = u("u_model");
    normalMatrix = u("u_normalMatrix");
    viewProjection = u("u_viewProjection");
    lightViewProjection = u("u_lightViewProjection");
    joints = u("u_joints");
    towardsSun = u("u_sunDirection");
    sunColor = u("u_sunColor");
    ambient = u("u_ambient");
    shadowMap = u("u_shadowMap");
    shadowTexel = u("u_shadowTexel");
    shadowArea = u("u_shadowArea");
    cameraPosition = u("u_cameraPosition");
    emission = u("u_emission");
  }
  GLint property(const std::string& name) {
    auto it = properties.find(name);
    if (it == properties.end()) it = properties.emplace(name, program.uniform(name.c_str())).first;
    return it->second;
  }
};

struct MeshItem {
  const gl::GpuMesh* mesh;
  Vec4 sphere;  // world centre and radius, around every vertex
  SubMesh range;
  const Material* material;
  Mat4 model;
  int palette;  // index in the frame's joint palettes, -1 for static meshes
  Look look;
  bool faceted;  // flat faces only: shaded once per face
  bool castShadows;
  float depth;
};

Look lookOf(const Material* m) {
  if (!m) return Look::Lit;
  const std::string& name = m->shader().name;
  if (name == "Lumaveil/trail") return Look::Trail;
  if (name == "Lumaveil/unlit") return Look::Unlit;
  return Look::Lit;
}

bool isTransparent(const MeshItem& item) {
  return item.look == Look::Trail || (item.material && item.material->color().a < 0.999f);
}

// The part of the scene the sun's shadow map covers: a square around the
// point of the ground the camera looks at.
Mat4 sunViewProjection(const CameraView& view, const RenderSettings& s) {
  Vec3 focus = view.position + view.forward * 12.0f;
  if (view.forward.y < -0.05f) {
    const float t = -view.position.y / view.forward.y;
    if (t > 0 && t < 200) focus = view.position + view.forward * t;
  }
  const Vec3 towards = glm::normalize(s.towardsSun);
  const Vec3 up = std::abs(towards.y) > 0.99f ? kForward : kUp;
  const float r = s.shadowRadius;
  const Mat4 lightView = glm::lookAt(focus + towards * (r * 3), focus, up);
  return glm::ortho(-r, r, -r, r, 0.1f, r * 6) * lightView;
}

// A sphere (centre, radius) carried by `m`, grown by its largest scale.
Vec4 sphereThrough(const Mat4& m, const float sphere[4]) {
  const Vec3 c = Vec3(m * Vec4(sphere[0], sphere[1], sphere[2], 1));
  const float scale =
      std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
  return Vec4(c, sphere[3] * scale);
}

// Around a posed skinned mesh: every skinned vertex is a weighted mean of
// where the joints that carry it would carry it alone, so it lies in the box
// around each joint's sphere carried by that joint (and the sphere of the
// vertices no joint carries, carried by the object).
Vec4 posedBounds(const gl::GpuMesh& mesh, const Mat4& model, const std::vector<Mat4>& joints) {
  Vec3 lo(1e30f), hi(-1e30f);
  auto add = [&](const Mat4& m, const Vec4& sphere) {
    if (sphere.w < 0) return;
    const float part[4] = {sphere.x, sphere.y, sphere.z, sphere.w};
    const Vec4 s = sphereThrough(m, part);
    lo = glm::min(lo, Vec3(s) - s.w);
    hi = glm::max(hi, Vec3(s) + s.w);
  };
  add(model, mesh.unjointedBounds);
  for (size_t j = 0; j < joints.size() && j < mesh.jointBounds.size(); ++j)
    add(joints[j], mesh.jointBounds[j]);
  if (lo.x > hi.x) return sphereThrough(model, mesh.bounds);
  return Vec4((lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f);
}

// The six planes of a view-projection's frustum, pointing inwards.
struct Frustum {
  std::array<Vec4, 6> planes;
  explicit Frustum(const Mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  bool sees(const Vec4& sphere) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), Vec3(sphere)) + p.w < -sphere.w) return false;
    return true;
  }
};

}  // namespace

struct Renderer::Impl {
  std::filesystem::path assetsDir;
  Warn warn;
  RenderSettings settings;
  RenderStats stats;
  CameraView view;

  // By look, skinned or not, and variant: vertex colours (one more
  // interpolated input per pixel, which llvmpipe feels) and flat faces
  // (colour and sunlight worked out per vertex). Variants are built the first
  // time a mesh needs one; one that fails to build falls back to the plain
  // program.
  static constexpr int kColoured = 1, kFaceted = 2;
  MeshProgram looks[3][2][4];
  bool variantFailed[3][2][4] = {};
  MeshProgram depth, depthSkinned;
  gl::ShaderProgram quads;
  GLint quadsViewProjection = -1, quadsTexture = -1;

  std::unique_ptr<gl::MeshCache> meshes;
  std::unique_ptr<gl::TextureCache> textures;
  std::unique_ptr<gl::FontCache> fonts;
  std::unique_ptr<gl::QuadBatch> worldQuads, hudQuads;
  gl::Texture dot;
  gl::Texture shadowDepth;
  gl::Framebuffer shadowFramebuffer;
  int shadowSize = 0;
  // The part of the shadow map this frame's casters drew, in texture
  // coordinates (min x, min y, max x, max y); lit everywhere outside it.
  Vec4 shadowArea{0};
  gl::ShadowUpdates shadowUpdates;
  std::vector<const MeshItem*> casters;
  std::vector<gl::CasterPrint> prints;

  // Per-frame scratch, kept so a steady frame does not allocate.
  std::vector<MeshItem> opaque, transparent;
  std::vector<std::vector<Mat4>> palettes;
  size_t palettesUsed = 0;
  bool warnedJoints = false;
  bool culling = false;  // GL_CULL_FACE as last set

  static const char* vertexFile(bool skinned, bool faceted) {
    if (faceted) return skinned ? "skinned_faceted.vert" : "mesh_faceted.vert";
    return skinned ? "skinned.vert" : "mesh.vert";
  }
  static const char* fragmentFile(Look look, bool faceted) {
    switch (look) {
      case Look::Trail:
        return "trail.frag";
      case Look::Unlit:
        return faceted ? "unlit_faceted.frag" : "unlit_mesh.frag";
      case Look::Lit:
        break;
    }
    return faceted ? "lit_faceted.frag" : "lit.frag";
  }

  bool buildLook(Look look, bool skinned, int variant, std::string* error) {
    const bool faceted = variant & kFaceted;
    auto program = gl::ShaderProgram::load(assetsDir / "shaders", vertexFile(skinned, faceted),
                                           fragmentFile(look, faceted), error,
                                           (variant & kColoured) ? "#define VERTEX_COLOR 1\n" : "");
    if (!program) return false;
    MeshProgram& p = looks[int(look)][skinned][variant];
    p.program = std::move(*program);
    p.find();
    return true;
  }

  // The program for a mesh: its variant when the mesh has one and it builds,
  // else the nearest that does.
  MeshProgram& programFor(const MeshItem& item) {
    const int l = int(item.look);
    const bool skinned = item.palette >= 0;
    const int wanted = (item.mesh->coloured ? kColoured : 0) | (item.faceted ? kFaceted : 0);
    for (int variant : {wanted, wanted & kColoured, 0}) {
      MeshProgram& p = looks[l][skinned][variant];
      if (p.program || variant == 0) return p;
      if (variantFailed[l][skinned][variant]) continue;
      std::string error;
      if (buildLook(item.look, skinned, variant, &error)) return p;
      variantFailed[l][skinned][variant] = true;
      if (warn)
        warn(error + ((variant & kFaceted) ? " (flat faces are shaded per pixel)"
                                           : " (vertex colours are left out)"));
    }
    return looks[l][skinned][0];
  }

  void ensureShadowMap() {
    const int size = std::max(16, settings.shadowMapSize);
    if (shadowDepth && size == shadowSize) return;
    shadowSize = size;
    shadowUpdates.forget();
    shadowDepth = gl::Texture::make();
    glBindTexture(GL_TEXTURE_2D, shadowDepth.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!shadowFramebuffer) shadowFramebuffer = gl::Framebuffer::make();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth.id(), 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  int newPalette() {
    if (palettesUsed == palettes.size()) palettes.emplace_back();
    return int(palettesUsed++);
  }

  void addRenderer(const RendererComponent& r, const std::shared_ptr<const Mesh>& mesh,
                   const Mat4& model, int palette) {
    const gl::GpuMesh* gpu = meshes->get(mesh);
    if (!gpu) return;
    const auto& materials = r.materials();
    const Vec4 bounds = palette < 0 ? sphereThrough(model, gpu->bounds)
                                    : posedBounds(*gpu, model, palettes[size_t(palette)]);
    for (size_t i = 0; i < mesh->submeshCount(); ++i) {
      const Material* material =
          materials.empty() ? nullptr : materials[std::min(i, materials.size() - 1)].get();
      const Look look = lookOf(material);
      // An invisible afterimage costs nothing: "alpha" 0 means not there.
      if (look == Look::Trail && material && material->getFloat("alpha") < 0.5f / 255) continue;
      const SubMesh range = mesh->submesh(i);
      // The flat faces (first in the range) and the rest are drawn apart, each
      // with its own program; the trail's rim follows the view, so it has one.
      const uint32_t flat =
          look == Look::Trail || i >= gpu->flatIndexCount.size() ? 0 : gpu->flatIndexCount[i];
      const SubMesh parts[2] = {{range.firstIndex, flat},
                                {range.firstIndex + flat, range.indexCount - flat}};
      for (int part = 0; part < 2; ++part) {
        if (parts[part].indexCount == 0) continue;
        MeshItem item{gpu,     bounds, parts[part], material,      model,
                      palette, look,   part == 0,   r.castShadows, view.depthOf(Vec3(model[3]))};
        (isTransparent(item) ? transparent : opaque).push_back(item);
      }
    }
  }

  void collect(Scene& scene) {
    opaque.clear();
    transparent.clear();
    palettesUsed = 0;
    for (const auto& object : scene.objects()) {
      const GameObject& o = *object;
      if (!o.alive() || !o.activeInHierarchy()) continue;
      for (const auto& c : o.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
          const auto* filter = o.getComponent<MeshFilter>();
          if (filter && filter->mesh()) addRenderer(*mr, filter->mesh(), o.localToWorld(), -1);
        } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(c.get())) {
          const auto& mesh = sr->sharedMesh();
          if (!mesh) continue;
          int palette = -1;
          if (mesh->skinned()) {
            palette = newPalette();
            sr->skinMatrices(Mat4(1), palettes[size_t(palette)]);
            if (palettes[size_t(palette)].size() > size_t(gl::kMaxJoints)) {
              palettes[size_t(palette)].resize(size_t(gl::kMaxJoints));
              if (!warnedJoints && warn)
                warn("a skeleton has more than " + std::to_string(gl::kMaxJoints) +
                     " joints; the vertices of the others stay with their object");
              warnedJoints = true;
            }
          }
          addRenderer(*sr, mesh, o.localToWorld(), palette);
        }
      }
    }
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
    // Opaque meshes grouped by program (fewer switches), near to far within
    // a group so the depth test turns hidden pixels away before shading.
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
      return std::tuple(int(a.look), a.palette >= 0, a.mesh->coloured, a.faceted, a.depth) <
             std::tuple(int(b.look), b.palette >= 0, b.mesh->coloured, b.faceted, b.depth);
    });
  }

  void drawItem(const MeshItem& item, MeshProgram& p, bool depthOnly = false) {
    if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
    if (p.normalMatrix >= 0) {
      const glm::mat3 n = glm::inverseTranspose(glm::mat3(item.model));
      glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
    }
    if (item.palette >= 0 && p.joints >= 0) {
      const auto& pal = palettes[size_t(item.palette)];
      if (!pal.empty())
        glUniformMatrix4fv(p.joints, GLsizei(pal.size()), GL_FALSE, glm::value_ptr(pal[0]));
    }
    glBindVertexArray(depthOnly ? item.mesh->depthVertexArray.id() : item.mesh->vertexArray.id());
    glDrawElements(GL_TRIANGLES, GLsizei(item.range.indexCount), GL_UNSIGNED_INT,
                   (void*)(uintptr_t(item.range.firstIndex) * sizeof(uint32_t)));
    stats.drawCalls++;
    stats.triangles += item.range.indexCount / 3;
  }

  void bindMaterial(const Material* m, MeshProgram& p) {
    GLint unit = 0;
    if (!m) {
      // No material: plain white, lit.
      if (GLint loc = p.property("base_color"); loc >= 0) glUniform4f(loc, 1, 1, 1, 1);
      if (GLint loc = p.property("base_texture"); loc >= 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures->white());
        glUniform1i(loc, 0);
      }
      return;
    }
    const auto& props = m->shader().properties;
    for (size_t i = 0; i < props.size(); ++i) {
      const GLint loc = p.property(props[i].name);
      if (loc < 0) continue;
      switch (props[i].kind) {
        case PropertyKind::Float:
          glUniform1f(loc, m->floatAt(i));
          break;
        case PropertyKind::Color: {
          const Color c = m->colorAt(i);
          glUniform4f(loc, c.r, c.g, c.b, c.a);
          break;
        }
        case PropertyKind::Texture:
          if (unit >= kShadowUnit) break;
          glActiveTexture(GLenum(GL_TEXTURE0 + unit));
          glBindTexture(GL_TEXTURE_2D, textures->get(m->textureAt(i)));
          glUniform1i(loc, unit++);
          break;
      }
    }
  }

  void useMeshProgram(MeshProgram& p, const Mat4& viewProjection, const Mat4& light) {
    glUseProgram(p.program.id());
    if (p.viewProjection >= 0)
      glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    if (p.lightViewProjection >= 0)
      glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, glm::value_ptr(light));
    const Vec3 sun = glm::normalize(settings.towardsSun);
    if (p.towardsSun >= 0) glUniform3f(p.towardsSun, sun.x, sun.y, sun.z);
    if (p.sunColor >= 0)
      glUniform3f(p.sunColor, settings.sunColor.x, settings.sunColor.y, settings.sunColor.z);
    if (p.ambient >= 0)
      glUniform3f(p.ambient, settings.ambient.x, settings.ambient.y, settings.ambient.z);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
    if (p.shadowTexel >= 0)
      glUniform1f(p.shadowTexel, settings.shadows ? 1.0f / float(shadowSize) : 0.0f);
    if (p.shadowArea >= 0)
      glUniform4f(p.shadowArea, shadowArea.x, shadowArea.y, shadowArea.z, shadowArea.w);
    if (p.cameraPosition >= 0)
      glUniform3f(p.cameraPosition, view.position.x, view.position.y, view.position.z);
    if (p.emission >= 0) glUniform3f(p.emission, 0, 0, 0);
  }

  void drawMeshes(const std::vector<MeshItem>& items, const Mat4& vp, const Mat4& light) {
    drawMeshes(items, 0, items.size(), Frustum(vp), vp, light);
  }
  void drawMeshes(const std::vector<MeshItem>& items, size_t from, size_t to,
                  const Frustum& frustum, const Mat4& vp, const Mat4& light) {
    MeshProgram* current = nullptr;
    for (size_t i = from; i < to; ++i) {
      const MeshItem& item = items[i];
      if (!frustum.sees(item.sphere)) continue;
      MeshProgram& p = programFor(item);
      if (&p != current) {
        useMeshProgram(p, vp, light);
        current = &p;
      }
      // Trail copies show their outside only, so a copy reads as one shell;
      // an opaque closed surface hides its back faces anyway.
      cullBackFaces(item.look == Look::Trail || (item.mesh->closed && !isTransparent(item)));
      bindMaterial(item.material, p);
      drawItem(item, p);
    }
    cullBackFaces(false);
  }

  // Face culling as the next draw wants it, switched only when it changes.
  void cullBackFaces(bool on) {
    if (on == culling) return;
    culling = on;
    if (on)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
  }

  bool castsShadow(const MeshItem& item, const Frustum& sunBox) const {
    return item.castShadows && item.look != Look::Trail && sunBox.sees(item.sphere);
  }

  // The texels a caster may write: its sphere as the sun sees it, a few
  // texels wider so that the lit shaders' filter, reading next to it, reads
  // cleared texels there.
  gl::TexelRect texelsOf(const MeshItem& item, const Mat4& light) const {
    const Vec2 centre = Vec2(light * Vec4(Vec3(item.sphere), 1));
    // How far the sphere reaches along each of the map's axes (a row of the
    // sun's matrix, which is orthographic).
    const Vec2 reach =
        item.sphere.w * Vec2(glm::length(Vec3(light[0][0], light[1][0], light[2][0])),
                             glm::length(Vec3(light[0][1], light[1][1], light[2][1])));
    const Vec2 lo = (centre - reach) * 0.5f + 0.5f, hi = (centre + reach) * 0.5f + 0.5f;
    const float size = float(shadowSize);
    return {glm::max(glm::ivec2(glm::floor(lo * size)) - 4, glm::ivec2(0)),
            glm::min(glm::ivec2(glm::ceil(hi * size)) + 4, glm::ivec2(shadowSize))};
  }

  // Clears `rect` and draws every caster that reaches it.
  void redrawShadow(const gl::TexelRect& rect, const Mat4& light) {
    glScissor(rect.min.x, rect.min.y, rect.max.x - rect.min.x, rect.max.y - rect.min.y);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (bool skinned : {false, true}) {
      MeshProgram& p = skinned ? depthSkinned : depth;
      bool used = false;
      for (const gl::CasterPrint& print : shadowUpdates.prints()) {
        const MeshItem& item = *casters[print.caster];
        if ((item.palette >= 0) != skinned || !print.texels.overlaps(rect)) continue;
        if (!used) {
          glUseProgram(p.program.id());
          glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, glm::value_ptr(light));
          used = true;
        }
        // Both sides: with the slope offset, the faces turned away from the
        // sun still close the shadow's thin edges.
        drawItem(item, p, true);
      }
    }
  }

  // The map is kept between frames; only what changed is drawn again (see
  // shadow_updates.h). Outside `shadowArea` the lit shaders take the sun as
  // unblocked without reading the map, as the far plane there would say.
  void shadowPass(const Mat4& light) {
    ensureShadowMap();
    shadowArea = Vec4(0);
    if (!settings.shadows) {
      shadowUpdates.forget();
      return;
    }
    const Frustum sunBox(light);
    casters.clear();
    prints.clear();
    for (const auto* list : {&opaque, &transparent})
      for (const MeshItem& item : *list) {
        if (!castsShadow(item, sunBox)) continue;
        gl::CasterPrint print;
        print.mesh = item.mesh;
        print.upload = item.mesh->upload;
        print.firstIndex = item.range.firstIndex;
        print.indexCount = item.range.indexCount;
        print.model = item.model;
        if (item.palette >= 0) print.pose = gl::poseOf(palettes[size_t(item.palette)]);
        print.texels = texelsOf(item, light);
        print.caster = casters.size();
        casters.push_back(&item);
        prints.push_back(print);
      }
    const gl::ShadowUpdates::Plan& plan = shadowUpdates.plan(light, shadowSize, prints);
    gl::TexelRect all;
    for (const gl::CasterPrint& print : shadowUpdates.prints())
      all = all.empty() ? print.texels
                        : gl::TexelRect{glm::min(all.min, print.texels.min),
                                        glm::max(all.max, print.texels.max)};
    if (!all.empty()) shadowArea = Vec4(Vec2(all.min + 2), Vec2(all.max - 2)) / float(shadowSize);
    if (plan.whole ? plan.area.empty() : plan.redraw.empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.id());
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    if (plan.whole)
      redrawShadow(plan.area, light);
    else
      for (const gl::TexelRect& rect : plan.redraw) redrawShadow(rect, light);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
  }

  // Transparent meshes and the world's quads interleaved far to near: each
  // list is sorted, so a merge keeps the whole order.
  void drawTransparent(const Mat4& vp, const Mat4& light) {
    gl::QuadBatch& quadsBatch = *worldQuads;
    glBindVertexArray(0);
    quadsBatch.upload();
    const Frustum frustum(vp);
    size_t q = 0;
    size_t m = 0;
    while (m < transparent.size() || q < quadsBatch.runCount()) {
      // Quads farther than the next mesh (all of them when no mesh is left).
      size_t end = q;
      while (end < quadsBatch.runCount() &&
             (m == transparent.size() || quadsBatch.runDepth(end) >= transparent[m].depth))
        ++end;
      if (end > q) {
        glUseProgram(quads.id());
        glUniformMatrix4fv(quadsViewProjection, 1, GL_FALSE, glm::value_ptr(vp));
        glUniform1i(quadsTexture, 0);
        stats.drawCalls += quadsBatch.drawRuns(q, end);
        q = end;
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      // Meshes down to the next quad run's depth.
      size_t next = m;
      while (next < transparent.size() &&
             (q == quadsBatch.runCount() || transparent[next].depth > quadsBatch.runDepth(q)))
        ++next;
      if (next > m) {
        drawMeshes(transparent, m, next, frustum, vp, light);
        m = next;
      }
    }
    stats.triangles += quadsBatch.triangleCount();
  }

  void drawQuads(gl::QuadBatch& batch, const Mat4& vp) {
    glUseProgram(quads.id());
    glUniformMatrix4fv(quadsViewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(quadsTexture, 0);
    stats.drawCalls += batch.draw();
    stats.triangles += batch.triangleCount();
  }

  void render(Scene& scene, gl::RenderTarget& target) {
    stats = {};
    const float aspect = float(target.width()) / float(std::max(1, target.height()));
    view = mainCameraView(scene, aspect);
    const Mat4 vp = view.viewProjection();
    const Mat4 light = sunViewProjection(view, settings);

    collect(scene);
    gl::QuadSources sources{*textures, *fonts, dot.id()};
    worldQuads->clear();
    addWorldQuads(scene, view, sources, *worldQuads);
    worldQuads->sortBackToFront();
    hudQuads->clear();
    addHudQuads(scene, Vec2(float(target.width()), float(target.height())), sources, *hudQuads);

    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    culling = false;
    // The view mirrors the engine's left-handed axes (+X right, +Z forward)
    // into GL's, so front faces come out clockwise on screen.
    glFrontFace(GL_CW);
    shadowPass(light);

    target.bind();
    const Color& c = settings.clearColor;
    glClearColor(c.r, c.g, c.b, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GLenum(GL_TEXTURE0 + kShadowUnit));
    glBindTexture(GL_TEXTURE_2D, shadowDepth.id());

    // Opaque meshes.
    drawMeshes(opaque, vp, light);

    // Transparent meshes and world quads, merged far to near.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawTransparent(vp, light);

    // The HUD over everything, in screen pixels with y down.
    glDisable(GL_DEPTH_TEST);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Mat4 screen =
        glm::ortho(0.0f, float(target.width()), float(target.height()), 0.0f, -1.0f, 1.0f);
    drawQuads(*hudQuads, screen);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    meshes->collect();
    textures->collect();
  }
};

std::unique_ptr<Renderer> Renderer::create(const std::filesystem::path& assetsDir, Warn warn,
                                           std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->assetsDir = assetsDir;
  impl->warn = warn;
  const auto dir = assetsDir / "shaders";
  for (Look look : {Look::Lit, Look::Unlit, Look::Trail})
    for (bool skinned : {false, true})
      if (!impl->buildLook(look, skinned, 0, error)) return nullptr;
  const std::pair<MeshProgram*, const char*> depthPrograms[] = {
      {&impl->depth, "depth.vert"}, {&impl->depthSkinned, "depth_skinned.vert"}};
  for (auto [program, vertex] : depthPrograms) {
    auto built = gl::ShaderProgram::load(dir, vertex, "depth.frag", error);
    if (!built) return nullptr;
    program->program = std::move(*built);
    program->find();
  }
  auto quads = gl::ShaderProgram::load(dir, "unlit.vert", "unlit.frag", error);
  if (!quads) return nullptr;
  impl->quads = std::move(*quads);
  impl->quadsViewProjection = impl->quads.uniform("u_viewProjection");
  impl->quadsTexture = impl->quads.uniform("u_texture");

  impl->meshes = std::make_unique<gl::MeshCache>();
  impl->textures = std::make_unique<gl::TextureCache>(assetsDir, warn);
  impl->fonts = std::make_unique<gl::FontCache>(assetsDir, warn);
  impl->worldQuads = std::make_unique<gl::QuadBatch>();
  impl->hudQuads = std::make_unique<gl::QuadBatch>();
  // The default particle: a soft round dot.
  constexpr int kDot = 64;
  std::vector<uint8_t> dot(kDot * kDot * 4, 255);
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x) {
      const float dx = (float(x) + 0.5f) / kDot * 2 - 1, dy = (float(y) + 0.5f) / kDot * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = glm::clamp(1.0f - d, 0.0f, 1.0f);
      dot[size_t(y * kDot + x) * 4 + 3] = uint8_t(255.0f * glm::smoothstep(0.0f, 0.6f, a));
    }
  impl->dot = gl::uploadRgba(kDot, kDot, dot.data(), false, false, true);
  impl->ensureShadowMap();
  // Every shader the engine knows must have a look here.
  for (const auto& shader : registeredShaders())
    if (shader.name != "Lumaveil/lit" && shader.name != "Lumaveil/unlit" &&
        shader.name != "Lumaveil/trail" && warn)
      warn("shader '" + shader.name + "' has no program; drawn as Lumaveil/lit");
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;
RenderSettings& Renderer::settings() {
  return impl_->settings;
}
void Renderer::render(Scene& scene, gl::RenderTarget& target) {
  impl_->render(scene, target);
}
const RenderStats& Renderer::stats() const {
  return impl_->stats;
}
const CameraView& Renderer::lastView() const {
  return impl_->view;
}

}  // namespace dc
