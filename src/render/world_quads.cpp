/*
 * Walks the live, active objects of the scene and turns their enabled sprites, lines, particle
 * systems and labels into textured quads in world space. Each builder opens a run in the batch
 * with its texture, blend and depth, then adds its quads to that run. Runs are added in scene
 * order, not by depth; the depth given with each is what they can be sorted by. A builder with
 * nothing to show returns before opening a run.
 */
#include "render/camera_view.h"
#include "render/font_cache.h"
#include "render/quad_builders.h"
#include "render/text_outline.h"
#include "render/texture_cache.h"

#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/particles.h"
#include "platform/render_data/sprite.h"

namespace dc::gl {

namespace {

Vec3 transformPoint(const Mat4& m, Vec3 p) {
  return Vec3(m * Vec4(p, 1));
}

// The quad is centred on the object's origin and lies in its local xy plane, so it turns and
// scales with the object and does not face the camera.
void addSprite(const SpriteRenderer& s, const GameObject& o, QuadSources& src, QuadBatch& batch,
               float depth) {
  const Mat4 m = o.localToWorld();
  const Vec2 h = s.size * 0.5f;
  batch.begin(src.textures.file(s.sprite.value), Blend::Alpha, depth);
  // Texture rows run top down: v = 0 at the quad's top edge.
  batch.quad(transformPoint(m, {-h.x, -h.y, 0}), transformPoint(m, {h.x, -h.y, 0}),
             transformPoint(m, {h.x, h.y, 0}), transformPoint(m, {-h.x, h.y, 0}), {0, 1}, {1, 0},
             s.color);
}

void addLine(const LineRenderer& line, const GameObject& o, const CameraView& view,
             QuadSources& src, QuadBatch& batch, float depth) {
  const auto& points = line.positions();
  // A segment needs two points; n points give n - 1 separate quads, with nothing added at the
  // joints.
  if (points.size() < 2) return;
  const Mat4 m = line.useWorldSpace ? Mat4(1) : o.localToWorld();
  batch.begin(src.textures.white(), Blend::Alpha, depth);
  const float half = line.width * 0.5f;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec3 a = transformPoint(m, points[i]), b = transformPoint(m, points[i + 1]);
    const Vec3 along = b - a;
    // A strip across the segment, turned to face the camera.
    Vec3 side = glm::cross(along, view.position - (a + b) * 0.5f);
    const float len = glm::length(side);
    // The cross product vanishes when the segment has no length or points straight at the camera.
    // It has no visible width then, and the division below would blow up.
    if (len < 1e-9f) continue;
    // Scales side to half the width: with a width of 0.2 and a len of 4 the factor is 0.025,
    // leaving a vector 0.1 long, and the quad reaches that far to both sides.
    side *= half / len;
    batch.quad(a - side, b - side, b + side, a + side, {0, 0}, {1, 1}, line.color);
  }
}

void addParticles(const ParticleSystem& ps, const CameraView& view, QuadSources& src,
                  QuadBatch& batch, float depth) {
  if (ps.particles().empty()) return;
  const GLuint texture = ps.texture.value.empty() ? src.dot : src.textures.file(ps.texture.value);
  batch.begin(texture, ps.additive ? Blend::Additive : Blend::Alpha, depth);
  for (const Particle& p : ps.particles()) {
    const float h = ps.sizeOf(p) * 0.5f;
    // Written this way round so that a NaN size is skipped as well as zero and negative ones.
    if (!(h > 0)) continue;
    // The camera's own axes span the quad, so every particle faces the view squarely, whatever the
    // object's rotation.
    const Vec3 r = view.right * h, u = view.up * h;
    batch.quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u,
               {0, 1}, {1, 0}, ps.colorOf(p));
  }
}

void addLabel(const TextLabel& label, const GameObject& o, const CameraView& view, Vec2 targetSize,
              QuadSources& src, QuadBatch& batch, float depth) {
  if (label.text().empty()) return;
  const auto* font = src.fonts.get(label.font.value);
  if (!font) return;
  std::vector<Font::Glyph>& glyphs = src.glyphs;
  // The glyph list is shared working space: clearing it keeps its memory for the next label, and
  // its contents hold only until then.
  glyphs.clear();
  const float size = label.fontSize;
  const float width = font->font->layout(label.text(), size, glyphs);
  // Around the object's position, as the alignment says.
  Vec2 origin{0};
  // Glyphs are laid out rightwards from x = 0, so Left needs no shift. A text 4 wide starts at -2
  // when centred and at -4 when aligned right.
  if (label.align() == TextAlign::Center) origin.x = -width * 0.5f;
  if (label.align() == TextAlign::Right) origin.x = -width;
  const float ascent = font->font->ascent(size), descent = font->font->descent(size);
  // Descent counts downwards as a positive length. With an ascent of 0.8 and a descent of 0.2 the
  // baseline moves to -0.3, and the text spans -0.5 to 0.5.
  if (label.verticalAlign() == TextVerticalAlign::Middle) origin.y = -(ascent - descent) * 0.5f;
  if (label.verticalAlign() == TextVerticalAlign::Top) origin.y = -ascent;
  if (label.verticalAlign() == TextVerticalAlign::Bottom) origin.y = descent;
  const Mat4 m = o.localToWorld();
  auto glyphQuad = [&](const Font::Glyph& g, Color color) {
    const Vec2 a = origin + g.min, c = origin + g.max;
    batch.quad(transformPoint(m, {a.x, a.y, 0}), transformPoint(m, {c.x, a.y, 0}),
               transformPoint(m, {c.x, c.y, 0}), transformPoint(m, {a.x, c.y, 0}), g.uvMin, g.uvMax,
               color);
  };
  // The label's scale on screen where it stands, along its text.
  const float pixelsPerUnit = view.pixelsPerUnitAt(depth, targetSize.y) * glm::length(Vec3(m[0]));
  // No least width is asked for here, so an outline thins with distance along with its text.
  const OutlineQuads outline = outlineQuads(label.drawnOutlineWidth(), size, pixelsPerUnit, false);
  if (outline.drawn) {
    // Begun before the fill and at the same depth, so that the outline lies under it. It samples
    // the distance atlas, the fill the ordinary one, hence two runs.
    batch.begin(font->distances.id(), Blend::Alpha, depth, outline.edge);
    const Color colour = outlineColour(label.outlineColor, label.color);
    for (const auto& g : glyphs) glyphQuad(font->font->grown(g, outline.grow, size), colour);
  }
  batch.begin(font->atlas.id(), Blend::Alpha, depth);
  for (const auto& g : glyphs) glyphQuad(g, label.color);
}

}  // namespace

void addWorldQuads(Scene& scene, const CameraView& view, Vec2 targetSize, QuadSources& src,
                   QuadBatch& batch) {
  for (const auto& object : scene.objects()) {
    const GameObject& o = *object;
    if (!o.alive() || !o.activeInHierarchy()) continue;
    for (const auto& c : o.components()) {
      if (!c->alive() || !c->enabled()) continue;
      Component* comp = c.get();
      if (auto* s = dynamic_cast<SpriteRenderer*>(comp)) {
        addSprite(*s, o, src, batch, view.depthOf(o.position()));
      } else if (auto* l = dynamic_cast<LineRenderer*>(comp)) {
        addLine(*l, o, view, src, batch, view.depthOf(o.position()));
      } else if (auto* p = dynamic_cast<ParticleSystem*>(comp)) {
        // Particles fly free of their object: sort them by where they are.
        Vec3 centre{0};
        // The mean position stands for the whole system: particles at x = 2 and x = 4 sort as if
        // at 3. With no particles the centre stays at zero, and addParticles then adds nothing.
        for (const auto& q : p->particles()) centre += q.position;
        if (!p->particles().empty()) centre /= float(p->particles().size());
        addParticles(*p, view, src, batch, view.depthOf(centre));
      } else if (auto* t = dynamic_cast<TextLabel*>(comp)) {
        // A label with a Canvas on its object or above it is not part of the world's quads and is
        // passed over here.
        if (!o.getComponentInParent<Canvas>())
          addLabel(*t, o, view, targetSize, src, batch, view.depthOf(o.position()));
      }
    }
  }
}

}  // namespace dc::gl
