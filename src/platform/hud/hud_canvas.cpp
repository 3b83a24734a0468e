// [SECTION] Canvas and [SECTION] HudRect of hud.h.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"

namespace dc {

// [SECTION] Canvas

namespace {

// Insets the platform reports, made safe to lay out in: a negative or
// non-number inset counts as none, and a pair that leaves no room on its axis
// is dropped, since a HUD squeezed to nothing helps no one.
ScreenInsets usableInsets(ScreenInsets in, Vec2 screen) {
  auto side = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  ScreenInsets out{side(in.top), side(in.right), side(in.bottom), side(in.left)};
  if (!(out.left + out.right < screen.x)) out.left = out.right = 0;
  if (!(out.top + out.bottom < screen.y)) out.top = out.bottom = 0;
  return out;
}

}  // namespace

void Canvas::declareFields(FieldList<Canvas>& f) {
  f.add("referenceResolution", &Canvas::referenceResolution);
  f.add("match", &Canvas::match);
  f.add("matchMode", &Canvas::matchMode_);
}

std::string Canvas::validateFields() {
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
    return "field 'referenceResolution': both sides must be above 0";
  if (matchMode_ != "widthOrHeight" && matchMode_ != "expand")
    return "field 'matchMode': '" + matchMode_ + "' is not one of widthOrHeight, expand";
  return {};
}

MatchMode Canvas::matchMode() const {
  return matchMode_ == "expand" ? MatchMode::Expand : MatchMode::WidthOrHeight;
}

float Canvas::scaleFor(Vec2 screen, Vec2 reference, MatchMode mode, float match) {
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
  const float byWidth = screen.x / reference.x;
  const float byHeight = screen.y / reference.y;
  if (mode == MatchMode::Expand) return std::min(byWidth, byHeight);
  const float m = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
  // The ends are plain quotients, so the usual settings give the same pixels
  // on every machine; only a blend goes through log2/exp2.
  if (m == 0) return byWidth;
  if (m == 1) return byHeight;
  return std::exp2((1 - m) * std::log2(byWidth) + m * std::log2(byHeight));
}

void Canvas::awake() {
  refresh();
  if (HudSystem* hud = scene().system<HudSystem>()) hud->addCanvas(*this);
}

void Canvas::refresh() {
  screen_ = engine().screenSize();
  const ScreenInsets inset = usableInsets(engine().safeArea(), screen_);
  safeMin_ = Vec2{inset.left, inset.top};
  safeSize_ = screen_ - Vec2{inset.left + inset.right, inset.top + inset.bottom};
  scale_ = scaleFor(safeSize_, referenceResolution, matchMode(), match);
  refreshed_ = true;
}

void Canvas::ensureRefreshed() const {
  // A canvas on a hidden object has not registered yet; its children may
  // still be measured.
  if (!refreshed_) const_cast<Canvas*>(this)->refresh();
}

Vec2 Canvas::screen() const {
  ensureRefreshed();
  return screen_;
}

float Canvas::scale() const {
  ensureRefreshed();
  return scale_;
}

Vec2 Canvas::size() const {
  ensureRefreshed();
  return safeSize_ / scale_;
}

Vec2 Canvas::toScreen(Vec2 canvasPoint) const {
  ensureRefreshed();
  return {safeMin_.x + canvasPoint.x * scale_, safeMin_.y + safeSize_.y - canvasPoint.y * scale_};
}

Vec2 Canvas::fromScreen(Vec2 p) const {
  ensureRefreshed();
  return {(p.x - safeMin_.x) / scale_, (safeMin_.y + safeSize_.y - p.y) / scale_};
}

ScreenRect Canvas::safeArea() const {
  ensureRefreshed();
  return {safeMin_, safeMin_ + safeSize_};
}

// [SECTION] HudRect

void HudRect::declareFields(FieldList<HudRect>& f) {
  f.add("anchorMin", &HudRect::anchorMin);
  f.add("anchorMax", &HudRect::anchorMax);
  f.add("pivot", &HudRect::pivot);
  f.add("size", &HudRect::size);
  f.add("offset", &HudRect::offset_);
  f.add("bleed", &HudRect::bleed);
}

void HudRect::awake() {
  if (!laidOut_) layout();
}

void HudRect::parentRect(Vec2& min, Vec2& max) const {
  min = max = Vec2{0};
  const GameObject* parent = gameObject().parent();
  if (!parent) return;
  if (const Canvas* canvas = parent->getComponent<Canvas>()) {
    max = canvas->size();
  } else if (const HudRect* rect = parent->getComponent<HudRect>()) {
    min = rect->localMin();
    max = rect->localMax();
  }
}

Vec2 HudRect::rectSize() const {
  // Each rectangle's size rests on its parent's rectangle (parentRect), so
  // the chain of rectangles above is walked up to the first parent that is a
  // canvas or holds none, then each size is made from there down, as
  // parentRect would make them one inside the other: a loop at any depth.
  static thread_local std::vector<const HudRect*> chain;
  const size_t base = chain.size();
  Vec2 min{0}, max{0};  // the top rectangle's parent rectangle
  for (const HudRect* r = this;;) {
    chain.push_back(r);
    const GameObject* parent = r->gameObject().parent();
    if (!parent) break;
    if (const Canvas* canvas = parent->getComponent<Canvas>()) {
      max = canvas->size();
      break;
    }
    r = parent->getComponent<HudRect>();
    if (!r) break;
  }
  Vec2 size{0};
  for (size_t i = chain.size(); i-- > base;) {
    if (i + 1 < chain.size()) {
      // Under a rectangle: its localMin() and localMax().
      const HudRect* up = chain[i + 1];
      min = -up->pivot * size;
      max = (Vec2{1} - up->pivot) * size;
    }
    const HudRect* r = chain[i];
    size = (max - min) * (r->anchorMax - r->anchorMin) + r->size;
  }
  chain.resize(base);
  return size;
}

Vec2 HudRect::anchorPoint() const {
  Vec2 min, max;
  parentRect(min, max);
  const Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  return min + (max - min) * anchor;
}

Vec2 HudRect::offset() const {
  if (!laidOut_) return offset_;
  const Vec3 p = gameObject().localPosition();
  return Vec2{p.x, p.y} - anchorPoint();
}

void HudRect::setOffset(Vec2 offset) {
  offset_ = offset;
  const Vec2 at = anchorPoint() + offset;
  GameObject& o = gameObject();
  o.setLocalPosition(Vec3{at.x, at.y, o.localPosition().z});
  laidOut_ = true;
}

void HudRect::layout() {
  setOffset(offset());
}

}  // namespace dc
