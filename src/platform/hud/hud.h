// The 2D HUD as data: a canvas, rectangles laid out on it, images, buttons.
// The renderer draws it; the game and the tests read and write it.
//
// [SECTION] Canvas    — scales the portrait reference resolution to the safe area
// [SECTION] HudRect   — anchors, pivot, size and offset inside the parent
// [SECTION] HudImage  — colour, texture, a fill amount held in [0, 1]
// [SECTION] Button    — a press calls an operation bound by name in level data
// [SECTION] Geometry  — a HUD object's rectangle on the screen
// [SECTION] HudSystem — layout on screen changes, button presses after input
//
// HUD objects are ordinary scene objects under an object with a Canvas. Their
// world positions are in canvas units (the canvas object's local space, origin
// at the canvas's bottom-left corner, y up), so tweens and game code move,
// scale and hide them like any other object, and the drawing follows their
// position, scale and active flags. Panels are plain objects shown and hidden.
// Text labels (text_label.h) under a canvas are HUD labels; level files name
// the image component "Image".
//
// Draw order is depth first through the canvas's children in child order:
// later siblings are drawn over earlier ones, and the topmost button under a
// press takes it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/base/math.h"
#include "platform/base/screen_insets.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/scene_system.h"

namespace dc {

class Engine;
class GameObject;
class Scene;

// A rectangle on the screen, {min, max} in pixels (origin top-left, y down).
struct ScreenRect {
  Vec2 min{0}, max{0};
  Vec2 centre() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

// [SECTION] Canvas
// The root of a HUD. One canvas unit is `scale()` screen pixels, where, with
// matchMode "widthOrHeight" (the default):
//   match 0 (the default): scale = screen width / reference width, so the
//     canvas is always 1080 units wide and a taller screen gets a taller canvas;
//   match 1: scale = screen height / reference height (1920 units high);
//   in between: the scales are blended in log space (0.5 is their geometric mean);
// and with matchMode "expand": the smaller of the width and height scales, so
// the reference resolution always fits and the canvas grows along the side
// the screen has more of (a portrait phone narrower than the reference keeps
// the width, a tablet or a landscape screen keeps the height).
// The canvas covers the screen's safe area (the whole screen less the
// engine's safe-area insets): size() = safe area / scale, and its origin is
// the safe area's bottom-left corner.
enum class MatchMode { WidthOrHeight, Expand };

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float match = 0;  // 0 match width .. 1 match height; clamped; widthOrHeight only

  static void declareFields(FieldList<Canvas>& f);
  std::string validateFields();

  // Refreshes, and makes the canvas one the HUD system looks for buttons in.
  void awake() override;
  // Reads the engine's screen size and safe area again (the HUD system calls
  // it when either changes).
  void refresh();
  // The screen size in pixels the layout was made for.
  Vec2 screen() const;
  float scale() const;
  Vec2 size() const;
  // Where a point of the canvas (canvas units, origin bottom-left, y up) is on
  // the screen (pixels, origin top-left, y down).
  Vec2 toScreen(Vec2 canvasPoint) const;
  // The canvas point at a screen point: the inverse of toScreen.
  Vec2 fromScreen(Vec2 screenPoint) const;
  // The safe area the canvas covers, in screen pixels.
  ScreenRect safeArea() const;
  MatchMode matchMode() const;

  // The scale of a screen (or of its safe area) for a reference resolution.
  static float scaleFor(Vec2 screen, Vec2 reference, MatchMode mode, float match);

 private:
  void ensureRefreshed() const;
  std::string matchMode_ = "widthOrHeight";  // or "expand"
  mutable bool refreshed_ = false;
  mutable Vec2 screen_{0};
  mutable Vec2 safeMin_{0};   // the safe area's top-left corner, in pixels
  mutable Vec2 safeSize_{0};  // and its size
  mutable float scale_ = 1;
};

// [SECTION] HudRect
// A rectangle inside the parent's rectangle (the canvas's, or the parent
// HudRect's), in the parent's local units:
//   anchorMin / anchorMax — fractions of the parent's rectangle (0,0 its
//     bottom-left, 1,1 its top-right); equal anchors pin a point, apart they
//     stretch the rectangle with the parent;
//   size   — width and height added to the span of the anchors (the whole size
//     for pinned anchors, a margin for stretched ones);
//   pivot  — the point of the rectangle (fractions of its size) that sits at
//     the object's position, and around which it scales;
//   offset — the pivot's distance from its anchor point, lerp(anchorMin,
//     anchorMax, pivot) of the parent's rectangle;
//   bleed  — where the rectangle's edge lies on an edge of the canvas's safe
//     area, it is drawn (and hit) on out to the screen's edge: for a panel's
//     darkening, which must not leave the notch's strip bright. Its children
//     are laid out in the rectangle as if it did not.
// The layout writes the object's local x and y (z is kept) once, when the
// component registers, and again when the canvas changes size (keeping each
// rectangle's offset). Between those, the transform is the truth: a tween that
// moves the object moves the rectangle, and offset() reads where it now is.
class HudRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};
  bool bleed = false;

  static void declareFields(FieldList<HudRect>& f);

  void awake() override;

  // Width and height of the rectangle in its own local units.
  Vec2 rectSize() const;
  // The rectangle in the object's local space: [min, max], the pivot at 0.
  Vec2 localMin() const { return -pivot * rectSize(); }
  Vec2 localMax() const { return (Vec2{1} - pivot) * rectSize(); }

  // The pivot's distance from its anchor point, read from the transform.
  Vec2 offset() const;
  void setOffset(Vec2 offset);
  // Writes the local x and y from the anchors and the offset.
  void layout();

 private:
  friend class HudSystem;
  // The parent's rectangle in the parent's local space.
  void parentRect(Vec2& min, Vec2& max) const;
  Vec2 anchorPoint() const;
  Vec2 offset_{0};  // the level value, until the first layout
  bool laidOut_ = false;
};

// [SECTION] HudImage
enum class FillMethod { None, Horizontal, Vertical, Radial };
enum class FillOrigin { Left, Right, Bottom, Top };

// A coloured, optionally textured rectangle (its object's HudRect), named
// "Image" in level files. With a
// fill method only a part is drawn: `fillAmount` of it, from `fillOrigin`
// (for a radial fill, clockwise from that side of the centre).
class HudImage : public Component {
 public:
  Color color;
  AssetPath texture;  // inside assets/; empty draws the plain colour

  static void declareFields(FieldList<HudImage>& f);
  std::string validateFields();

  // Always in [0, 1]: a value set outside is stored as the nearer end (NaN
  // as 0), and a level value outside reads clamped too.
  float fillAmount() const;
  void setFillAmount(float amount);

  FillMethod fillMethod() const;
  FillOrigin fillOrigin() const;
  // The drawn part of a horizontal or vertical fill, in the object's local
  // space (the whole rectangle for other methods).
  void fillRect(Vec2& min, Vec2& max) const;

 private:
  float fillAmount_ = 1;
  std::string fillMethod_ = "none";  // "none", "horizontal", "vertical", "radial"
  std::string fillOrigin_ = "left";  // "left", "right", "bottom", "top"
};

// [SECTION] Button
// A press (the primary pointer going down) inside the button's rectangle
// calls `operation` on the `component` of the `target` object, e.g. target
// the HUD's object, component "UiManager", operation "Continue". Components
// offer operations by name with FieldList::operation; the binding is checked
// when the level loads. Only a button whose object is active in the hierarchy
// (on a shown panel) takes a press. By default the press is not used up: the
// game sees it as a tap as well (the result panels' buttons rely on that).
// A button with `swallowsTap` consumes it, so the game reads no tap that
// frame: a pause or settings control never spends a move.
class Button : public Component {
 public:
  Ref<GameObject> target;
  std::string component;
  std::string operation;
  bool interactable = true;
  bool swallowsTap = false;

  static void declareFields(FieldList<Button>& f);
  // Refuses a binding that names no registered component, no operation of
  // it, or a target without such a component; and a button without a HudRect.
  std::string validateFields();

  // Calls the bound operation now (a press does this). False, with a log
  // line, when the target or its component is gone.
  bool press();
};

// [SECTION] Geometry
// The four corners of a HUD object's rectangle in screen pixels (top-left
// origin, y down), in the order bottom-left, bottom-right, top-right,
// top-left of the rectangle; rotation and scale included. None when the
// object has no HudRect or no canvas above it.
std::optional<std::array<Vec2, 4>> hudScreenCorners(const GameObject& object);
// The axis-aligned bounds of those corners.
std::optional<ScreenRect> hudScreenRect(const GameObject& object);
// True when a screen point lies inside the object's (possibly rotated)
// rectangle, edges included. A rectangle scaled to nothing contains nothing.
bool hudContains(const GameObject& object, Vec2 screenPoint);
// The centre of the named object's rectangle in screen pixels (scripted
// taps on HUD objects aim here); none when there is no such HUD object.
std::optional<Vec2> hudScreenCentre(Scene& scene, std::string_view path);

// [SECTION] HudSystem
// Per scene: lays out rectangles that have not registered yet (hidden panels)
// when the scene starts, lays everything out again when the screen changes
// size or safe area, and hands a press to the topmost active button under it.
class HudSystem : public SceneSystem {
 public:
  explicit HudSystem(Scene& scene) : scene_(scene) {}
  void sceneStarted() override;
  void frameInput() override;

  // The topmost active, interactable button under a screen point, if any.
  Button* buttonAt(Vec2 screenPoint) const;
  // A canvas that registered (awoke): one that never did is on an object
  // that has never been active, and holds no button that can be pressed.
  void addCanvas(Canvas& canvas);

 private:
  void relayout();
  Scene& scene_;
  // Every canvas that registered; the destroyed ones leave at the next press.
  mutable std::vector<Ref<Canvas>> canvases_;
  // Scratch for buttonAt: the outermost active canvases' objects.
  mutable std::vector<const GameObject*> roots_;
  Vec2 screen_{0};
  ScreenInsets safeArea_;
};

}  // namespace dc
