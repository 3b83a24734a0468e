#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/skinned_mesh.h"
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
  bool faceted = false;  // built for flat faces: draws through their own index list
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
  // A skinned mesh: the box around it as posed, in world space (the sphere
  // is around this box).
  Vec3 posedMin{0}, posedMax{0};
  // Skinned, with every vertex on one joint: one matrix per vertex.
  bool oneJoint = false;
  // A static lit mesh's flat faces in quarters (see GpuMesh::cells), when
  // there are several.
  const std::vector<gl::IndexCell>* cells = nullptr;
  // No caster's print covers what it lies over as the sun sees it: the
  // shadow map is not read for it this frame.
  bool sunlit = false;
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
// point of the ground the camera looks at. The square moves in steps of
// kShadowStep texels along the sun's axes (and as far along its direction):
// while the camera moves within a step the map stays as it was, so only the
// casters that changed are drawn again, and when it steps, every texel still
// meets the same place of the world and shadow edges do not crawl.
constexpr int kShadowStep = 64;

Mat4 sunViewProjection(const CameraView& view, const RenderSettings& s, int mapSize) {
  Vec3 focus = view.position + view.forward * 12.0f;
  if (view.forward.y < -0.05f) {
    const float t = -view.position.y / view.forward.y;
    if (t > 0 && t < 200) focus = view.position + view.forward * t;
  }
  const Vec3 towards = glm::normalize(s.towardsSun);
  const Vec3 up = std::abs(towards.y) > 0.99f ? kForward : kUp;
  const float r = s.shadowRadius;
  const float step = 2 * r / float(std::max(1, mapSize)) * float(kShadowStep);
  const Mat4 axes = glm::lookAt(Vec3(0), -towards, up);
  const Vec3 snapped = glm::round(Vec3(axes * Vec4(focus, 1)) / step) * step;
  focus = Vec3(glm::transpose(axes) * Vec4(snapped, 0));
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
// The box, in world space.
std::pair<Vec3, Vec3> posedBox(const gl::GpuMesh& mesh, const Mat4& model,
                               const std::vector<Mat4>& joints) {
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
  if (lo.x > hi.x) {
    const Vec4 s = sphereThrough(model, mesh.bounds);
    return {Vec3(s) - s.w, Vec3(s) + s.w};
  }
  return {lo, hi};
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
  // Two more leave out work a mesh does not need: the shadow map for meshes
  // no shadow reaches (llvmpipe reads the map for every pixel, even those a
  // branch skips), and the blend of four joints for skins whose vertices
  // each follow one.
  static constexpr int kColoured = 1, kFaceted = 2, kSunlit = 4, kOneJoint = 8;
  MeshProgram looks[3][2][16];
  bool variantFailed[3][2][16] = {};
  MeshProgram depth, depthSkinned, depthOneJoint;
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
  // Shadows-only renderers: drawn into the shadow map and nowhere else.
  std::vector<MeshItem> shadowOnly;
  std::vector<std::vector<Mat4>> palettes;
  size_t palettesUsed = 0;
  bool warnedJoints = false;
  GLenum culled = GL_NONE;  // the faces culled as last set (GL_NONE: culling off)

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
    std::string defines;
    if (variant & kColoured) defines += "#define VERTEX_COLOR 1\n";
    if (variant & kSunlit) defines += "#define NO_SHADOW 1\n";
    if (variant & kOneJoint) defines += "#define ONE_JOINT 1\n";
    auto program = gl::ShaderProgram::load(assetsDir / "shaders", vertexFile(skinned, faceted),
                                           fragmentFile(look, faceted), error, defines);
    if (!program) return false;
    MeshProgram& p = looks[int(look)][skinned][variant];
    p.program = std::move(*program);
    p.find();
    p.faceted = faceted;
    return true;
  }

  // The program for a mesh: its variant when the mesh has one and it builds,
  // else the nearest that does.
  MeshProgram& programFor(const MeshItem& item) {
    const int l = int(item.look);
    const bool skinned = item.palette >= 0;
    const bool sunlit = item.sunlit && item.look == Look::Lit;  // the others read no map
    const int wanted = (item.mesh->coloured ? kColoured : 0) | (item.faceted ? kFaceted : 0) |
                       (sunlit ? kSunlit : 0) | (item.oneJoint ? kOneJoint : 0);
    // Each step down gives up one more variant.
    for (int variant :
         {wanted, wanted & ~kSunlit, wanted & ~(kSunlit | kOneJoint), wanted & kColoured, 0}) {
      MeshProgram& p = looks[l][skinned][variant];
      if (p.program || variant == 0) return p;
      if (variantFailed[l][skinned][variant]) continue;
      std::string error;
      if (buildLook(item.look, skinned, variant, &error)) return p;
      variantFailed[l][skinned][variant] = true;
      if (warn)
        warn(error + ((variant & kSunlit)     ? " (the shadow map is read where no shadow falls)"
                      : (variant & kOneJoint) ? " (one-joint skins are blended as four)"
                      : (variant & kFaceted)  ? " (flat faces are shaded per pixel)"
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
    // Float depth: llvmpipe compares it without unpacking, which saves a
    // little on every lit pixel, and it is as fine as 24 bits or finer.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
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
    std::pair<Vec3, Vec3> box{Vec3(0), Vec3(0)};
    if (palette >= 0) box = posedBox(*gpu, model, palettes[size_t(palette)]);
    const Vec4 bounds = palette < 0 ? sphereThrough(model, gpu->bounds)
                                    : Vec4((box.first + box.second) * 0.5f,
                                           glm::length(box.second - box.first) * 0.5f);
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
        item.posedMin = box.first, item.posedMax = box.second;
        item.oneJoint = palette >= 0 && followsOneJoint(*gpu, i, part, flat);
        if (r.shadowsOnly) {
          shadowOnly.push_back(item);
          continue;
        }
        if (look == Look::Lit && part == 0 && !isTransparent(item) && i < gpu->cells.size() &&
            gpu->cells[i].size() > 1)
          item.cells = &gpu->cells[i];
        (isTransparent(item) ? transparent : opaque).push_back(item);
      }
    }
  }

  // Whether part `part` of submesh `i` (its first `flat` indices, or the
  // rest) follows one joint throughout.
  static bool followsOneJoint(const gl::GpuMesh& gpu, size_t i, int part, uint32_t flat) {
    if (i >= gpu.oneJoint.size() || i >= gpu.flatIndexCount.size()) return false;
    const auto& parts = gpu.oneJoint[i];
    if (part == 0) return parts[0];
    // Drawn as one (the trail), the range holds both of the upload's parts.
    return flat == gpu.flatIndexCount[i] ? parts[1] : parts[0] && parts[1];
  }

  // A shadows-only renderer that casts no shadow has nothing to draw.
  static bool drawsNothing(const RendererComponent& r) { return r.shadowsOnly && !r.castShadows; }

  void collect(Scene& scene) {
    opaque.clear();
    transparent.clear();
    shadowOnly.clear();
    palettesUsed = 0;
    for (const auto& object : scene.objects()) {
      const GameObject& o = *object;
      if (!o.alive() || !o.activeInHierarchy()) continue;
      for (const auto& c : o.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
          if (drawsNothing(*mr)) continue;
          const auto* filter = o.getComponent<MeshFilter>();
          if (filter && filter->mesh()) addRenderer(*mr, filter->mesh(), o.localToWorld(), -1);
        } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(c.get())) {
          const auto& mesh = sr->sharedMesh();
          if (!mesh || drawsNothing(*sr)) continue;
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
  }

  // Opaque meshes grouped by program (fewer switches), near to far within a
  // group so the depth test turns hidden pixels away before shading. Done
  // once the shadow pass is over (its casters point into the list) and the
  // meshes no shadow reaches are known.
  void sortOpaque() {
    auto key = [](const MeshItem& m) {
      return std::tuple(int(m.look), m.palette >= 0, m.mesh->coloured, m.faceted, m.sunlit,
                        m.depth);
    };
    std::stable_sort(opaque.begin(), opaque.end(),
                     [&](const MeshItem& a, const MeshItem& b) { return key(a) < key(b); });
  }

  void drawItem(const MeshItem& item, MeshProgram& p, bool depthOnly = false,
                bool countTriangles = true) {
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
    const gl::VertexArray& array = depthOnly    ? item.mesh->depthVertexArray
                                   : !p.faceted ? item.mesh->vertexArray
                                   : item.cells ? item.mesh->quarteredVertexArray
                                                : item.mesh->facetedVertexArray;
    glBindVertexArray(array.id());
    glDrawElements(GL_TRIANGLES, GLsizei(item.range.indexCount), GL_UNSIGNED_INT,
                   (void*)(uintptr_t(item.range.firstIndex) * sizeof(uint32_t)));
    stats.drawCalls++;
    if (countTriangles) stats.triangles += item.range.indexCount / 3;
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

  // Which faces a run of draws shows.
  enum class Faces {
    AsTheyAre,  // back faces culled where they cannot show (below)
    Front,      // front faces only
    BackOfOpen  // the back faces of open surfaces only; closed ones are skipped
  };

  // Opaque meshes, front faces first: the back faces of open surfaces (the
  // underside of a ground tile) come after every front face, so where a front
  // face hides them the depth test turns them away before they are shaded.
  void drawOpaque(const Mat4& vp, const Mat4& light) {
    const Frustum frustum(vp);
    drawMeshes(opaque, 0, opaque.size(), frustum, vp, light, Faces::Front);
    // Where a back face meets a front face at the same depth (a seam), the
    // front face keeps the pixel.
    glDepthFunc(GL_LESS);
    drawMeshes(opaque, 0, opaque.size(), frustum, vp, light, Faces::BackOfOpen);
    glDepthFunc(GL_LEQUAL);
  }

  void drawMeshes(const std::vector<MeshItem>& items, size_t from, size_t to,
                  const Frustum& frustum, const Mat4& vp, const Mat4& light, Faces faces) {
    MeshProgram* current = nullptr;
    for (size_t i = from; i < to; ++i) {
      const MeshItem& item = items[i];
      if (faces == Faces::BackOfOpen && item.mesh->closed) continue;
      if (!frustum.sees(item.sphere)) continue;
      MeshProgram& p = programFor(item);
      if (&p != current) {
        useMeshProgram(p, vp, light);
        current = &p;
      }
      cull(cullingFor(item, faces));
      bindMaterial(item.material, p);
      // An open surface's triangles are counted once, with its front faces.
      drawItem(item, p, false, faces != Faces::BackOfOpen);
    }
    cull(GL_NONE);
  }

  // The faces to cull for a draw (GL_NONE for none). Trail copies show their
  // outside only, so a copy reads as one shell; an opaque closed surface
  // hides its back faces anyway.
  static GLenum cullingFor(const MeshItem& item, Faces faces) {
    switch (faces) {
      case Faces::Front:
        return GL_BACK;
      case Faces::BackOfOpen:
        return GL_FRONT;
      case Faces::AsTheyAre:
        break;
    }
    const bool outsideOnly =
        item.look == Look::Trail || (item.mesh->closed && !isTransparent(item));
    return outsideOnly ? GL_BACK : GL_NONE;
  }

  // Face culling as the next draw wants it, switched only when it changes.
  void cull(GLenum face) {
    if (face == culled) return;
    if (face == GL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      if (culled == GL_NONE) glEnable(GL_CULL_FACE);
      glCullFace(face);
    }
    culled = face;
  }

  bool castsShadow(const MeshItem& item, const Frustum& sunBox) const {
    return item.castShadows && item.look != Look::Trail && sunBox.sees(item.sphere);
  }

  // The texels a caster may write: its sphere as the sun sees it, a few
  // texels wider so that the lit shaders' filter, reading next to it, reads
  // cleared texels there.
  gl::TexelRect texelsOf(const MeshItem& item, const Mat4& light) const {
    return texelsReached(item, light, 4);
  }

  // The texels under a mesh as the sun sees it, one texel wider for the
  // filter.
  gl::TexelRect texelsUnder(const MeshItem& item, const Mat4& light) const {
    return texelsReached(item, light, 1);
  }

  // Where a mesh's vertices can be as the sun sees it: a posed mesh's box,
  // or where both a static mesh's box and its sphere reach (either holds
  // every vertex; the box is tighter for a flat tile, the sphere for a
  // long thing turned across the sun). `margin` texels wider.
  gl::TexelRect texelsReached(const MeshItem& item, const Mat4& light, int margin) const {
    if (item.palette >= 0) return texelsUnder(item.posedMin, item.posedMax, Mat4(1), light, margin);
    const auto [lo, hi] = sphereSeenBySun(item.sphere, light);
    const gl::TexelRect sphere = texelsBetween(lo, hi, margin);
    const gl::TexelRect box =
        texelsUnder(item.mesh->boxMin, item.mesh->boxMax, item.model, light, margin);
    return {glm::max(sphere.min, box.min), glm::min(sphere.max, box.max)};
  }

  // The texels under a box in `model`'s space, `margin` more on every side.
  gl::TexelRect texelsUnder(Vec3 boxMin, Vec3 boxMax, const Mat4& model, const Mat4& light,
                            int margin) const {
    const Mat4 m = light * model;
    Vec2 lo(1e30f), hi(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local = glm::mix(
          boxMin, boxMax, Vec3(float(corner & 1), float((corner >> 1) & 1), float(corner >> 2)));
      const Vec2 p = Vec2(m * Vec4(local, 1));
      lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    return texelsBetween(lo, hi, margin);
  }

  // A sphere's square in the sun's clip space (x and y).
  static std::pair<Vec2, Vec2> sphereSeenBySun(const Vec4& sphere, const Mat4& light) {
    const Vec2 centre = Vec2(light * Vec4(Vec3(sphere), 1));
    // How far the sphere reaches along each of the map's axes (a row of the
    // sun's matrix, which is orthographic).
    const Vec2 reach = sphere.w * Vec2(glm::length(Vec3(light[0][0], light[1][0], light[2][0])),
                                       glm::length(Vec3(light[0][1], light[1][1], light[2][1])));
    return {centre - reach, centre + reach};
  }

  // The map's texels from `lo` to `hi` (the sun's clip space), `margin` more
  // on every side, inside the map.
  gl::TexelRect texelsBetween(Vec2 lo, Vec2 hi, int margin) const {
    const float size = float(shadowSize);
    return {glm::max(glm::ivec2(glm::floor((lo * 0.5f + 0.5f) * size)) - margin, glm::ivec2(0)),
            glm::min(glm::ivec2(glm::ceil((hi * 0.5f + 0.5f) * size)) + margin,
                     glm::ivec2(shadowSize))};
  }

  // A texel outside every caster's print holds no shadow (the prints reach
  // past what their casters draw, see texelsOf), so a mesh lying over none
  // of them is lit by the sun all over and need not read the map.
  // Without shadows every mesh is sunlit (the kept prints are last frame's).
  // An opaque part in quarters is split into runs of neighbouring quarters
  // alike, each its own item.
  void markSunlit(const Mat4& light) {
    const auto& prints = shadowUpdates.prints();
    auto sunlit = [&](const gl::TexelRect& under) {
      return !settings.shadows ||
             std::none_of(prints.begin(), prints.end(),
                          [&](const gl::CasterPrint& p) { return p.texels.overlaps(under); });
    };
    for (MeshItem& item : transparent) item.sunlit = sunlit(texelsUnder(item, light));
    const size_t count = opaque.size();
    for (size_t i = 0; i < count; ++i) {
      // The quarters are ranges of the flat faces' quartered index list.
      if (!opaque[i].cells || !programFor(opaque[i]).faceted) {
        opaque[i].sunlit = sunlit(texelsUnder(opaque[i], light));
        continue;
      }
      const MeshItem whole = opaque[i];
      size_t run = i;       // the run being grown
      bool placed = false;  // the first run has taken the part's place
      for (const gl::IndexCell& cell : *whole.cells) {
        const bool lit = sunlit(texelsUnder(cell.lo, cell.hi, whole.model, light, 1));
        SubMesh& range = opaque[run].range;
        if (placed && opaque[run].sunlit == lit &&
            range.firstIndex + range.indexCount == cell.firstIndex) {
          range.indexCount += cell.indexCount;
          continue;
        }
        MeshItem next = whole;
        next.range = {cell.firstIndex, cell.indexCount};
        next.sunlit = lit;
        if (!placed) {
          opaque[i] = next;
          placed = true;
        } else {
          opaque.push_back(next);
          run = opaque.size() - 1;
        }
      }
    }
  }

  // Clears `rect` and draws every caster that reaches it.
  void redrawShadow(const gl::TexelRect& rect, const Mat4& light) {
    glScissor(rect.min.x, rect.min.y, rect.max.x - rect.min.x, rect.max.y - rect.min.y);
    glClear(GL_DEPTH_BUFFER_BIT);
    auto programOf = [&](const MeshItem& item) -> MeshProgram& {
      if (item.palette < 0) return depth;
      return item.oneJoint ? depthOneJoint : depthSkinned;
    };
    for (MeshProgram* program : {&depth, &depthSkinned, &depthOneJoint}) {
      MeshProgram& p = *program;
      bool used = false;
      for (const gl::CasterPrint& print : shadowUpdates.prints()) {
        const MeshItem& item = *casters[print.caster];
        if (&programOf(item) != program || !print.texels.overlaps(rect)) continue;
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
    for (const auto* list : {&opaque, &transparent, &shadowOnly})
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
        drawMeshes(transparent, m, next, frustum, vp, light, Faces::AsTheyAre);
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
    const Mat4 light = sunViewProjection(view, settings, std::max(16, settings.shadowMapSize));

    collect(scene);
    gl::QuadSources sources{*textures, *fonts, dot.id()};
    worldQuads->clear();
    addWorldQuads(scene, view, sources, *worldQuads);
    worldQuads->sortBackToFront();
    hudQuads->clear();
    addHudQuads(scene, Vec2(float(target.width()), float(target.height())), sources, *hudQuads);

    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    culled = GL_NONE;
    // The view mirrors the engine's left-handed axes (+X right, +Z forward)
    // into GL's, so front faces come out clockwise on screen.
    glFrontFace(GL_CW);
    shadowPass(light);
    markSunlit(light);
    sortOpaque();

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
    drawOpaque(vp, light);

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
    glCullFace(GL_BACK);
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
  const std::tuple<MeshProgram*, const char*, const char*> depthPrograms[] = {
      {&impl->depth, "depth.vert", ""},
      {&impl->depthSkinned, "depth_skinned.vert", ""},
      {&impl->depthOneJoint, "depth_skinned.vert", "#define ONE_JOINT 1\n"}};
  for (auto [program, vertex, defines] : depthPrograms) {
    auto built = gl::ShaderProgram::load(dir, vertex, "depth.frag", error, defines);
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
void Renderer::present(Scene* scene, gl::RenderTarget& target, int width, int height) {
  target.resize(width, height);
  if (scene) {
    render(*scene, target);
  } else {
    target.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  target.blitToScreen(width, height);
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
