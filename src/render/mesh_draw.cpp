/*
 * Turns lists of mesh items into GL draw calls. For each visible item drawItems picks a program,
 * sets the frame-wide uniforms if the program changed, then sets culling and the material, and
 * ends in drawItem, which callers can also use directly with a program already in use. The culling
 * state is mirrored in a member so that repeated settings cost no GL call; startFrame has to bring
 * the two into step before the first draw.
 */
#include "render/mesh_draw.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render_data/material.h"
#include "render/frustum.h"
#include "render/gpu_mesh.h"
#include "render/mesh_programs.h"
#include "render/texture_cache.h"

namespace dc::gl {

namespace {

// The faces to cull for a draw (GL_NONE for none). Trail copies show their
// outside only, so a copy reads as one shell; an opaque closed surface
// hides its back faces anyway.
GLenum cullingFor(const MeshItem& item, Faces faces) {
  switch (faces) {
    case Faces::Front:
      return GL_BACK;
    case Faces::BackOfOpen:
      return GL_FRONT;
    case Faces::AsTheyAre:
      break;
  }
  // A closed surface that is transparent keeps both sides here, since its back faces show through
  // the front ones.
  const bool outsideOnly = item.look == Look::Trail || (item.mesh->closed && !isTransparent(item));
  return outsideOnly ? GL_BACK : GL_NONE;
}

}  // namespace

MeshDraw::MeshDraw(MeshPrograms& programs, TextureCache& textures, const RendererSettings& settings)
    : programs_(programs), textures_(textures), settings_(settings) {}

void MeshDraw::startFrame() {
  // Sets GL and the mirror together: cull() trusts culled_ and would skip a needed call if they
  // disagreed.
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  culled_ = GL_NONE;
}

void MeshDraw::drawItems(const std::vector<MeshItem>& items, size_t from, size_t to,
                         const Frustum& frustum, Frame& frame, Faces faces) {
  // Starts empty on each call, so the first visible item sets its program up even if an earlier
  // run used the same one.
  MeshProgram* current = nullptr;
  for (size_t i = from; i < to; ++i) {
    const MeshItem& item = items[i];
    if (faces == Faces::BackOfOpen && item.mesh->closed) continue;
    if (!frustum.sees(item.sphere)) continue;
    MeshProgram& p = programs_.forItem(item);
    if (&p != current) {
      useProgram(p, frame);
      current = &p;
    }
    cull(cullingFor(item, faces));
    bindMaterial(item.material, p);
    // An open surface's triangles are counted once, with its front faces.
    drawItem(item, p, frame, false, faces != Faces::BackOfOpen);
  }
  // Leaves culling off for whatever draws next.
  cull(GL_NONE);
}

void MeshDraw::drawItem(const MeshItem& item, MeshProgram& p, Frame& frame, bool depthOnly,
                        bool countTriangles) {
  if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
  if (p.normalMatrix >= 0) {
    // The inverse transpose keeps normals perpendicular under uneven scale: a model stretched by
    // (2, 1, 1) scales its normals by (0.5, 1, 1).
    const glm::mat3 n = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
  }
  if (item.palette >= 0 && p.joints >= 0) {
    const auto& pal = frame.meshes.paletteOf(item);
    if (!pal.empty())
      glUniformMatrix4fv(p.joints, GLsizei(pal.size()), GL_FALSE, glm::value_ptr(pal[0]));
  }
  // An item's index range must fit the array chosen here. The quartered array orders flat faces
  // differently, so a range made from cells is only right with that one.
  const VertexArray& array = depthOnly    ? item.mesh->depthVertexArray
                             : !p.faceted ? item.mesh->vertexArray
                             : item.cells ? item.mesh->quarteredVertexArray
                                          : item.mesh->facetedVertexArray;
  glBindVertexArray(array.id());
  // With an index buffer bound, the pointer argument is a byte offset: firstIndex 300 becomes
  // 1200.
  glDrawElements(GL_TRIANGLES, GLsizei(item.range.indexCount), GL_UNSIGNED_INT,
                 (void*)(uintptr_t(item.range.firstIndex) * sizeof(uint32_t)));
  frame.stats.drawCalls++;
  if (countTriangles) frame.stats.triangles += item.range.indexCount / 3;
}

void MeshDraw::useProgram(MeshProgram& p, const Frame& frame) {
  glUseProgram(p.program.id());
  if (p.viewProjection >= 0)
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  if (p.lightViewProjection >= 0)
    glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, glm::value_ptr(frame.light));
  const Vec3 sun = glm::normalize(settings_.towardsSun);
  if (p.towardsSun >= 0) glUniform3f(p.towardsSun, sun.x, sun.y, sun.z);
  if (p.sunColor >= 0)
    glUniform3f(p.sunColor, settings_.sunColor.x, settings_.sunColor.y, settings_.sunColor.z);
  if (p.ambient >= 0)
    glUniform3f(p.ambient, settings_.ambient.x, settings_.ambient.y, settings_.ambient.z);
  if (p.shadowMap >= 0) glUniform1i(p.shadowMap, RendererSettings::kShadowUnit);
  if (p.shadowTexel >= 0) glUniform1f(p.shadowTexel, frame.shadowTexel);
  const Vec4& area = frame.shadowArea;
  if (p.shadowArea >= 0) glUniform4f(p.shadowArea, area.x, area.y, area.z, area.w);
  const Vec3& eye = frame.view.position;
  if (p.cameraPosition >= 0) glUniform3f(p.cameraPosition, eye.x, eye.y, eye.z);
  // Uniform values stay with a program between uses, so emission goes back to black at each
  // switch, before the material is bound.
  if (p.emission >= 0) glUniform3f(p.emission, 0, 0, 0);
}

// Every property the material's shader declares reaches the program's
// uniform of the same name; textures take the units from 0, below the
// shadow map's.
void MeshDraw::bindMaterial(const Material* m, MeshProgram& p) {
  GLint unit = 0;
  if (!m) {
    // No material: plain white, lit.
    if (GLint loc = p.property("base_color"); loc >= 0) glUniform4f(loc, 1, 1, 1, 1);
    if (GLint loc = p.property("base_texture"); loc >= 0) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, textures_.white());
      glUniform1i(loc, 0);
    }
    return;
  }
  const auto& props = m->shader().properties;
  // The position in the shader's property list is also the index for the material's values.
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
        // Once the units below the shadow map's are used up, further textures are left unbound.
        // The break leaves only the switch, so later floats and colours are still set.
        if (unit >= RendererSettings::kShadowUnit) break;
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, textures_.get(m->textureAt(i)));
        glUniform1i(loc, unit++);
        break;
    }
  }
}

// Switched only when it changes.
void MeshDraw::cull(GLenum face) {
  if (face == culled_) return;
  // From GL_NONE to GL_BACK takes an enable and a face; from GL_BACK to GL_FRONT only the face.
  if (face == GL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    if (culled_ == GL_NONE) glEnable(GL_CULL_FACE);
    glCullFace(face);
  }
  culled_ = face;
}

}  // namespace dc::gl
