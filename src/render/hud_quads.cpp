#include <cmath>

#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "render/font_cache.h"
#include "render/quad_builders.h"
#include "render/text_outline.h"
#include "render/texture_cache.h"

namespace dc::gl {

namespace {

// A HUD object's local rectangle mapped onto its (possibly rotated and
// scaled) corners on the target.
struct RectMap {
  Vec2 localMin{0}, localSize{1};
  Vec2 bl{0}, right{0}, up{0};  // the bottom-left corner and the two edges

  Vec3 at(Vec2 local) const {
    const Vec2 f = (local - localMin) / localSize;
    const Vec2 p = bl + right * f.x + up * f.y;
    return {p.x, p.y, 0};
  }
  // Texture coordinates of a local point: v = 0 at the rectangle's top.
  Vec2 uv(Vec2 local) const {
    const Vec2 f = (local - localMin) / localSize;
    return {f.x, 1 - f.y};
  }
};

bool rectMap(const GameObject& o, const HudRect& rect, Vec2 pixelScale, RectMap& out) {
  const auto corners = hudScreenCorners(o);
  if (!corners) return false;
  out.localMin = rect.localMin();
  out.localSize = rect.localMax() - rect.localMin();
  if (std::abs(out.localSize.x) < 1e-6f || std::abs(out.localSize.y) < 1e-6f) return false;
  out.bl = (*corners)[0] * pixelScale;
  out.right = ((*corners)[1] - (*corners)[0]) * pixelScale;
  out.up = ((*corners)[3] - (*corners)[0]) * pixelScale;
  return true;
}

void quadLocal(const RectMap& m, Vec2 a, Vec2 c, Color color, QuadBatch& batch) {
  batch.triangle(m.at(a), m.at({c.x, a.y}), m.at(c), m.uv(a), m.uv({c.x, a.y}), m.uv(c), color);
  batch.triangle(m.at(a), m.at(c), m.at({a.x, c.y}), m.uv(a), m.uv(c), m.uv({a.x, c.y}), color);
}

// A pie of the rectangle: `amount` of a full turn, clockwise from the side
// `origin` names, as a fan from the centre through the rectangle's edge.
void radialFill(const RectMap& m, const HudImage& image, Color color, QuadBatch& batch) {
  const float amount = image.fillAmount();
  if (amount <= 0) return;
  Vec2 start{0, 1};
  switch (image.fillOrigin()) {
    case FillOrigin::Top:
      start = {0, 1};
      break;
    case FillOrigin::Right:
      start = {1, 0};
      break;
    case FillOrigin::Bottom:
      start = {0, -1};
      break;
    case FillOrigin::Left:
      start = {-1, 0};
      break;
  }
  const float total = amount * 2 * float(M_PI);
  // Points on the edge of the unit square [-1, 1]² in direction `angle`.
  auto edge = [&](float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec2 d{start.x * c + start.y * s, -start.x * s + start.y * c};  // clockwise
    return d / std::max(std::abs(d.x), std::abs(d.y));
  };
  auto local = [&](Vec2 unit) { return m.localMin + (unit * 0.5f + 0.5f) * m.localSize; };
  // The fan is exact if every corner passed is a vertex: steps of at most
  // 45° from a side's middle land on each corner.
  const int steps = std::max(1, int(std::ceil(total / (float(M_PI) / 4) - 1e-4f)));
  const Vec2 centre = local({0, 0});
  Vec2 previous = local(edge(0));
  for (int i = 1; i <= steps; ++i) {
    const Vec2 next = local(edge(std::min(total, float(i) * float(M_PI) / 4)));
    batch.triangle(m.at(centre), m.at(previous), m.at(next), m.uv(centre), m.uv(previous),
                   m.uv(next), color);
    previous = next;
  }
}

// An untextured image of an opaque colour covers what is under it whole.
Blend blendOf(const HudImage& image) {
  return image.texture.value.empty() && image.color.a >= 1 ? Blend::Opaque : Blend::Alpha;
}

void addImage(const HudImage& image, const RectMap& m, QuadSources& src, QuadBatch& batch) {
  batch.begin(src.textures.file(image.texture.value), blendOf(image));
  if (image.fillMethod() == FillMethod::Radial) {
    radialFill(m, image, image.color, batch);
    return;
  }
  Vec2 a, c;
  image.fillRect(a, c);
  if (c.x - a.x <= 0 || c.y - a.y <= 0) return;
  quadLocal(m, a, c, image.color, batch);
}

void addText(const TextLabel& label, const HudRect& rect, const RectMap& m, QuadSources& src,
             QuadBatch& batch) {
  if (label.text().empty()) return;
  const auto* font = src.fonts.get(label.font.value);
  if (!font) return;
  std::vector<Font::Glyph>& glyphs = src.glyphs;
  glyphs.clear();
  const float size = label.fontSize;
  const float width = font->font->layout(label.text(), size, glyphs);
  const Vec2 lo = rect.localMin(), hi = rect.localMax();
  Vec2 origin{lo.x, 0};
  if (label.align() == TextAlign::Center) origin.x = (lo.x + hi.x - width) * 0.5f;
  if (label.align() == TextAlign::Right) origin.x = hi.x - width;
  const float ascent = font->font->ascent(size), descent = font->font->descent(size);
  switch (label.verticalAlign()) {
    case TextVerticalAlign::Top:
      origin.y = hi.y - ascent;
      break;
    case TextVerticalAlign::Middle:
      origin.y = (lo.y + hi.y - ascent + descent) * 0.5f;
      break;
    case TextVerticalAlign::Bottom:
      origin.y = lo.y + descent;
      break;
  }
  auto glyphQuad = [&](const Font::Glyph& g, Color color) {
    const Vec2 a = origin + g.min, c = origin + g.max;
    batch.triangle(m.at(a), m.at({c.x, a.y}), m.at(c), g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax,
                   color);
    batch.triangle(m.at(a), m.at(c), m.at({a.x, c.y}), g.uvMin, g.uvMax, {g.uvMin.x, g.uvMax.y},
                   color);
  };
  // Pixels per local unit along the text, the object's scale included.
  const float pixelsPerUnit = glm::length(m.right) / std::abs(m.localSize.x);
  const OutlineQuads outline = outlineQuads(label.drawnOutlineWidth(), size, pixelsPerUnit, true);
  if (outline.drawn) {
    batch.begin(font->distances.id(), Blend::Alpha, 0, outline.edge);
    const Color colour = outlineColour(label.outlineColor, label.color);
    for (const auto& g : glyphs) glyphQuad(font->font->grown(g, outline.grow, size), colour);
  }
  batch.begin(font->atlas.id(), Blend::Alpha);
  for (const auto& g : glyphs) glyphQuad(g, label.color);
}

// Through objects active themselves, in draw order.
void addTree(const GameObject& root, Vec2 pixelScale, QuadSources& src, QuadBatch& batch) {
  forEachInTree(root, [&](const GameObject& o) {
    if (!o.alive() || !o.activeSelf()) return false;
    if (const auto* rect = o.getComponent<HudRect>()) {
      RectMap m;
      if (rectMap(o, *rect, pixelScale, m)) {
        const auto* image = o.getComponent<HudImage>();
        if (image && image->enabled()) addImage(*image, m, src, batch);
        const auto* label = o.getComponent<TextLabel>();
        if (label && label->enabled()) addText(*label, *rect, m, src, batch);
      }
    }
    return true;
  });
}

}  // namespace

void addHudQuads(Scene& scene, Vec2 targetSize, QuadSources& src, QuadBatch& batch) {
  for (const auto& object : scene.objects()) {
    const GameObject& o = *object;
    if (!o.alive() || !o.activeInHierarchy()) continue;
    const auto* canvas = o.getComponent<Canvas>();
    if (!canvas || !canvas->enabled()) continue;
    // A canvas inside another canvas is drawn with its parent's tree.
    if (o.parent() && o.parent()->getComponentInParent<Canvas>()) continue;
    const Vec2 screen = canvas->screen();
    const Vec2 scale{screen.x > 0 ? targetSize.x / screen.x : 1,
                     screen.y > 0 ? targetSize.y / screen.y : 1};
    addTree(o, scale, src, batch);
  }
}

}  // namespace dc::gl
