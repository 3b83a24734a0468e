// The HUD as data: canvas scaling, layout, the fill clamp, buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "platform/hud/hud.h"
#include "platform/hud/hud_setup.h"
#include "platform/hud/text_label.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

using test::EngineFixture;

// Stands in for the HUD controller: counts the calls a button makes.
class Receiver : public Component {
 public:
  int continues = 0;
  static void declareFields(FieldList<Receiver>& f) {
    f.operation("Continue", &Receiver::Continue);
  }
  void Continue() { ++continues; }
};

// Counts the taps the game sees in its per-frame step.
class TapWatcher : public Component {
 public:
  int taps = 0;
  static void declareFields(FieldList<TapWatcher>&) {}
  void update() override {
    if (engine().input().pressBegan()) ++taps;
  }
};

// An engine whose scenes get the HUD services, on a screen of the given size.
struct HudFixture : EngineFixture {
  explicit HudFixture(Vec2 screen = {1080, 1920}) : EngineFixture(false) {
    engine.setScreenSize(screen);
    engine.components().add<Receiver>("Receiver");
    engine.components().add<TapWatcher>("TapWatcher");
    installHud(engine);
  }
  void start() { engine.startEmptyScene(); }
  void tap(Vec2 p) {
    engine.input().pushPointerDown(p);
    frames(1);
    engine.input().pushPointerUp(p);
    frames(1);
  }
};

HudRect& addRect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                 Vec2 offset) {
  HudRect& r = o.addComponent<HudRect>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.pivot = pivot;
  r.size = size;
  r.setOffset(offset);
  return r;
}

Button& addButton(GameObject& o, GameObject& target) {
  Button& b = o.addComponent<Button>();
  b.target = target;
  b.component = "Receiver";
  b.operation = "Continue";
  return b;
}

void expectNear(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(Hud, FillAmountIsHeldInZeroToOne) {
  HudFixture f;
  f.start();
  HudImage& image = f.scene().createObject("Fill").addComponent<HudImage>();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float set, read;
  } cases[] = {{0.3f, 0.3f}, {0, 0},    {1, 1},   {-0.5f, 0},
               {1.7f, 1},    {-inf, 0}, {inf, 1}, {std::nanf(""), 0}};
  for (const auto& c : cases) {
    image.setFillAmount(c.set);
    EXPECT_EQ(image.fillAmount(), c.read) << "set " << c.set;
  }
  // A value that already sits at an end stays there when more is added.
  image.setFillAmount(0.8f);
  image.setFillAmount(image.fillAmount() + 0.3f);
  EXPECT_EQ(image.fillAmount(), 1.0f);
}

TEST(Hud, FilledPartFollowsMethodAndOrigin) {
  HudFixture f;
  f.start();
  GameObject& canvas = f.scene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& meter = f.scene().createObject("Meter", &canvas);
  addRect(meter, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40}, {0, 0});
  HudImage& image = meter.addComponent<HudImage>();
  image.setFillAmount(0.25f);
  const struct {
    const char* method;
    const char* origin;
    Vec2 min, max;
  } cases[] = {{"horizontal", "", {-100, -20}, {-50, 20}},
               {"horizontal", "right", {50, -20}, {100, 20}},
               {"vertical", "", {-100, -20}, {100, -10}},
               {"vertical", "top", {-100, 10}, {100, 20}},
               {"none", "", {-100, -20}, {100, 20}}};
  const ComponentType* type = f.engine.components().find("Image");
  ASSERT_NE(type, nullptr);
  for (const auto& c : cases) {
    *static_cast<std::string*>(type->field("fillMethod")->address(image)) = c.method;
    *static_cast<std::string*>(type->field("fillOrigin")->address(image)) = c.origin;
    EXPECT_EQ(image.validateFields(), "");
    Vec2 min, max;
    image.fillRect(min, max);
    expectNear(min, c.min);
    expectNear(max, c.max);
  }
  *static_cast<std::string*>(type->field("fillMethod")->address(image)) = "vertical";
  *static_cast<std::string*>(type->field("fillOrigin")->address(image)) = "left";
  EXPECT_NE(image.validateFields().find("bottom or top"), std::string::npos);
}

TEST(Hud, CanvasScaleMatchesWidthOrHeight) {
  const Vec2 ref{1080, 1920};
  const struct {
    Vec2 screen;
    float match, scale;
  } cases[] = {{{1080, 1920}, 0, 1},
               {{720, 1280}, 0, 2.0f / 3},
               {{720, 1560}, 0, 2.0f / 3},
               {{720, 1560}, 1, 1560.0f / 1920},
               {{540, 1920}, 0.5f, std::sqrt(0.5f)}};
  for (const auto& c : cases)
    EXPECT_NEAR(Canvas::scaleFor(c.screen, ref, MatchMode::WidthOrHeight, c.match), c.scale, 1e-6f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

// "expand" keeps the portrait reference whole on every screen: portrait
// phones as narrow as 9:16 or narrower keep today's width match to the bit,
// and wider screens (tablets, landscape) match the height, so the HUD takes
// the same share of the screen's height as on a phone.
TEST(Hud, ExpandingCanvasFitsTheReferenceOnEveryAspect) {
  const Vec2 ref{1080, 1920};
  const struct {
    Vec2 screen;
    float scale;
    Vec2 canvas;  // the canvas's size in units
  } cases[] = {
      {{1080, 1920}, 1, {1080, 1920}},                                // the reference
      {{390, 844}, 390.0f / 1080, {1080, 844 * 1080.0f / 390}},       // a 9:19.5 phone
      {{1280, 720}, 720.0f / 1920, {1280 * 1920.0f / 720, 1920}},     // a landscape window
      {{844, 390}, 390.0f / 1920, {844 * 1920.0f / 390, 1920}},       // a phone turned
      {{768, 1024}, 1024.0f / 1920, {768 * 1920.0f / 1024, 1920}},    // a 3:4 tablet
      {{2048, 1536}, 1536.0f / 1920, {2048 * 1920.0f / 1536, 1920}},  // a tablet turned
  };
  for (const auto& c : cases) {
    const float scale = Canvas::scaleFor(c.screen, ref, MatchMode::Expand, 0);
    EXPECT_EQ(scale, c.scale) << c.screen.x << "x" << c.screen.y;
    HudFixture f(c.screen);
    f.start();
    Canvas& canvas = f.scene().createObject("Canvas").addComponent<Canvas>();
    const auto* mode = f.engine.components().find(std::string_view("Canvas"))->field("matchMode");
    *static_cast<std::string*>(mode->address(canvas)) = "expand";
    canvas.refresh();
    EXPECT_EQ(canvas.scale(), c.scale);
    expectNear(canvas.size(), c.canvas, 0.01f);
    EXPECT_GE(canvas.size().x, ref.x - 0.01f) << "the reference's width fits";
    EXPECT_GE(canvas.size().y, ref.y - 0.01f) << "the reference's height fits";
  }
}

TEST(Hud, CanvasRefusesAnUnknownMatchMode) {
  EngineFixture f;
  Canvas& canvas = f.scene().createObject("Canvas").addComponent<Canvas>();
  EXPECT_EQ(canvas.validateFields(), "");
  const auto* mode = f.engine.components().find(std::string_view("Canvas"))->field("matchMode");
  *static_cast<std::string*>(mode->address(canvas)) = "shrink";
  EXPECT_NE(canvas.validateFields().find("'shrink' is not one of widthOrHeight, expand"),
            std::string::npos);
}

// The canvas lies in the screen's safe area: corners and edges keep their
// margins from the inset edges, the scale comes from the safe area, and a
// change of insets alone lays the HUD out again. Insets that make no sense
// leave the whole screen. A bleeding panel (a darkening) reaches the screen's
// edges, while what it holds stays in the safe area.
TEST(Hud, CanvasKeepsToTheSafeArea) {
  const Vec2 screen{1170, 2532};  // a notched phone at pixel ratio 3
  const struct {
    const char* what;
    ScreenInsets insets;
    ScreenInsets used;  // what the layout keeps to
  } cases[] = {
      {"none", {}, {}},
      {"a notch and a home bar", {141, 0, 102, 0}, {141, 0, 102, 0}},
      {"landscape-like sides", {0, 132, 63, 132}, {0, 132, 63, 132}},
      {"negative and non-numbers count as none",
       {-20, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 30},
       {0, 0, 0, 30}},
      {"a pair that leaves no room is dropped", {1300, 600, 1300, 600}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HudFixture f(screen);
    f.start();
    GameObject& canvas = f.scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& panel = f.scene().createObject("Panel", &canvas);
    addRect(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& corner = f.scene().createObject("Corner", &canvas);
    addRect(corner, {0, 1}, {0, 1}, {0, 1}, {200, 100}, {40, -60});
    GameObject& dim = f.scene().createObject("Dim", &canvas);
    addRect(dim, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).bleed = true;
    GameObject& held = f.scene().createObject("Held", &dim);
    addRect(held, {0, 1}, {0, 1}, {0, 1}, {200, 100}, {40, -60});
    f.frames(1);

    f.engine.setSafeArea(c.insets);
    f.frames(1);
    const ScreenInsets& u = c.used;
    const Vec2 safeMin{u.left, u.top};
    const Vec2 safeMax = screen - Vec2{u.right, u.bottom};
    const float scale = (safeMax.x - safeMin.x) / 1080;
    const auto whole = hudScreenRect(panel);
    ASSERT_TRUE(whole);
    expectNear(whole->min, safeMin, 0.01f);
    expectNear(whole->max, safeMax, 0.01f);
    const auto top = hudScreenRect(corner);
    ASSERT_TRUE(top);
    expectNear(top->min, safeMin + Vec2{40, 60} * scale, 0.01f);
    expectNear(top->max, safeMin + Vec2{240, 160} * scale, 0.01f);
    expectNear(corner.getComponent<HudRect>()->offset(), {40, -60});
    const auto dimmed = hudScreenRect(dim);
    ASSERT_TRUE(dimmed);
    expectNear(dimmed->min, {0, 0}, 0.01f);
    expectNear(dimmed->max, screen, 0.01f);
    const auto inside = hudScreenRect(held);
    ASSERT_TRUE(inside);
    expectNear(inside->min, top->min, 0.01f);
  }
}

// A button is pressed where it is drawn, inside the safe area.
TEST(Hud, ButtonsAreHitInsideTheSafeArea) {
  HudFixture f({1080, 1920});
  f.engine.setSafeArea({100, 0, 0, 0});
  f.start();
  GameObject& hud = f.scene().createObject("HUD");
  Receiver& receiver = hud.addComponent<Receiver>();
  GameObject& canvas = f.scene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& corner = f.scene().createObject("Corner", &canvas);
  addRect(corner, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20});
  addButton(corner, hud);
  expectNear(*hudScreenCentre(f.scene(), "Canvas/Corner"), {960, 170});
  f.tap({960, 90});
  EXPECT_EQ(receiver.continues, 0) << "where the button was before the inset";
  f.tap({960, 170});
  EXPECT_EQ(receiver.continues, 1);
}

// Buttons pinned to the bottom centre and to the top-right corner, hit at the
// pixels worked out by hand for two phones: 1080 × 1920 (one pixel per canvas
// unit) and 720 × 1560, where matching the width gives 2/3 pixel per unit and
// a canvas 2340 units tall, so the top-right button sits higher on the canvas.
TEST(Hud, ButtonsAreHitThroughTheCanvasScale) {
  const struct {
    Vec2 screen;
    Vec2 bottomCentre, topRight;  // expected centres in pixels
    Vec2 outsideBottom;           // just past the bottom button's right edge
  } cases[] = {
      {{1080, 1920}, {540, 1920 - 275}, {960, 70}, {741, 1920 - 275}},
      {{720, 1560}, {360, 1560 - 275 * 2.0f / 3}, {640, 70 * 2.0f / 3}, {494.5f, 1560 - 183}},
  };
  for (const auto& c : cases) {
    HudFixture f(c.screen);
    f.start();
    GameObject& hud = f.scene().createObject("HUD");
    Receiver& receiver = hud.addComponent<Receiver>();
    TapWatcher& watcher = hud.addComponent<TapWatcher>();
    GameObject& canvas = f.scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& bottom = f.scene().createObject("Bottom", &canvas);
    addRect(bottom, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {400, 150}, {0, 200});
    addButton(bottom, hud);
    GameObject& corner = f.scene().createObject("Corner", &canvas);
    addRect(corner, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20});
    addButton(corner, hud);

    const auto bottomCentre = hudScreenCentre(f.scene(), "Canvas/Bottom");
    const auto cornerCentre = hudScreenCentre(f.scene(), "Canvas/Corner");
    ASSERT_TRUE(bottomCentre && cornerCentre);
    expectNear(*bottomCentre, c.bottomCentre);
    expectNear(*cornerCentre, c.topRight);

    f.tap(c.bottomCentre);
    f.tap(c.topRight);
    EXPECT_EQ(receiver.continues, 2);
    f.tap(c.outsideBottom);
    f.tap({c.topRight.x, c.topRight.y + 60});  // below the corner button
    EXPECT_EQ(receiver.continues, 2) << "a press outside every button calls nothing";
    EXPECT_EQ(watcher.taps, 4) << "every press, on a button or not, is a tap for the game";
  }
}

TEST(Hud, ScreenChangeKeepsRectanglesOnTheirAnchors) {
  HudFixture f({1080, 1920});
  f.start();
  GameObject& canvas = f.scene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& corner = f.scene().createObject("Corner", &canvas);
  addRect(corner, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20});
  f.frames(1);
  expectNear(*hudScreenCentre(f.scene(), "Canvas/Corner"), {960, 70});

  f.engine.setScreenSize({720, 1560});
  f.frames(1);
  expectNear(*hudScreenCentre(f.scene(), "Canvas/Corner"), {640, 70 * 2.0f / 3});
  expectNear(corner.getComponent<HudRect>()->offset(), {-20, -20});
}

TEST(Hud, OnlyButtonsOnShownPanelsTakeAPress) {
  HudFixture f;
  f.start();
  GameObject& hud = f.scene().createObject("HUD");
  Receiver& receiver = hud.addComponent<Receiver>();
  TapWatcher& watcher = hud.addComponent<TapWatcher>();
  GameObject& canvas = f.scene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& panel = f.scene().createObject("LosePanel", &canvas);
  addRect(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject& retry = f.scene().createObject("Retry", &panel);
  addRect(retry, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 120}, {0, 0});
  addButton(retry, hud);
  panel.setActive(false);

  const Vec2 centre{540, 960};
  f.tap(centre);
  EXPECT_EQ(receiver.continues, 0) << "the panel is hidden";
  EXPECT_EQ(watcher.taps, 1) << "the game still sees the tap";

  panel.setActive(true);
  f.tap(centre);
  EXPECT_EQ(receiver.continues, 1);
  EXPECT_EQ(watcher.taps, 2);
  EXPECT_NE(f.trace().find(R"("kind":"button","object":"Canvas/LosePanel/Retry")"),
            std::string::npos);
}

TEST(Hud, OnlyTheTopmostButtonUnderAPressTakesIt) {
  HudFixture f;
  f.start();
  GameObject& hud = f.scene().createObject("HUD");
  Receiver& under = hud.addComponent<Receiver>();
  GameObject& other = f.scene().createObject("Other");
  Receiver& over = other.addComponent<Receiver>();
  GameObject& canvas = f.scene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  for (GameObject* target : {&hud, &other}) {
    GameObject& b = f.scene().createObject("Button", &canvas);
    addRect(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 120}, {0, 0});
    addButton(b, *target);
  }
  f.tap({540, 960});
  EXPECT_EQ(under.continues, 0);
  EXPECT_EQ(over.continues, 1) << "the later sibling is drawn on top";
}

// Canvases are searched in scene order whenever they came to be shown: one
// hidden at the start and shown later is still under a canvas made after it.
TEST(Hud, CanvasesShownLateKeepTheirPlaceInSceneOrder) {
  HudFixture f;
  f.start();
  GameObject& first = f.scene().createObject("First");
  Receiver& inFirst = first.addComponent<Receiver>();
  GameObject& second = f.scene().createObject("Second");
  Receiver& inSecond = second.addComponent<Receiver>();
  GameObject* canvases[2] = {};
  for (GameObject* target : {&first, &second}) {
    GameObject& canvas = f.scene().createObject("Canvas");
    canvases[target == &second] = &canvas;
    // Hidden before its canvas registers: it registers when shown.
    if (target == &first) canvas.setActive(false);
    canvas.addComponent<Canvas>();
    GameObject& b = f.scene().createObject("Button", &canvas);
    addRect(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 120}, {0, 0});
    addButton(b, *target);
  }
  // A canvas inside a canvas is searched with the outer one, not twice.
  GameObject& nested = f.scene().createObject("Nested", canvases[0]);
  nested.addComponent<Canvas>();

  f.tap({540, 960});
  EXPECT_EQ(inFirst.continues, 0) << "its canvas is hidden";
  EXPECT_EQ(inSecond.continues, 1);
  canvases[0]->setActive(true);
  f.tap({540, 960});
  EXPECT_EQ(inFirst.continues, 0) << "the canvas made later is drawn on top";
  EXPECT_EQ(inSecond.continues, 2);
  f.scene().destroy(*canvases[1]);
  f.tap({540, 960});
  EXPECT_EQ(inFirst.continues, 1) << "with the top canvas gone, the one under it takes the press";
  EXPECT_EQ(inSecond.continues, 2);
}

// The drawing and the hit area follow tweens of position and scale.
TEST(Hud, RectangleFollowsTheTransform) {
  HudFixture f;
  f.start();
  GameObject& canvas = f.scene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& label = f.scene().createObject("Combo", &canvas);
  addRect(label, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0});
  label.setLocalScale(Vec3{1.4f});
  auto r = hudScreenRect(label);
  ASSERT_TRUE(r);
  expectNear(r->min, {540 - 70, 960 - 35});
  expectNear(r->max, {540 + 70, 960 + 35});

  label.setPosition(label.position() + Vec3{100, 200, 0});  // canvas y is up, screen y down
  r = hudScreenRect(label);
  expectNear(r->centre(), {640, 760});
  expectNear(label.getComponent<HudRect>()->offset(), {100, 200});

  label.setLocalScale(Vec3{0});
  EXPECT_FALSE(hudContains(label, {640, 760})) << "scaled to nothing, nothing is inside";
}

// Level data binds a button to an operation by name; the binding is checked
// when the scene loads, and rectangles of hidden panels are laid out as well.
class HudFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& button, const std::string& extra = "") {
    const auto path = f.dir.path() / "hud_scene.json";
    std::ofstream(path) << R"({"objects": [
      {"id": "hud", "name": "HUD", "components": [{"type": "Receiver"}]},
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
      {"id": "win", "name": "WinPanel", "parent": "canvas", "active": false,
       "components": [{"type": "HudRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                      "size": [0, 0]}}]},
      {"id": "next", "name": "Next", "parent": "win", "components": [
        {"type": "HudRect", "fields": {"size": [300, 120], "offset": [0, -400]}},
        {"type": "Button", "fields": )" +
                               button + R"(}]},
      {"id": "meter", "name": "Meter", "parent": "canvas", "components": [
        {"type": "HudRect"}, {"type": "Image", "fields": {"fillAmount": 3}}]})" +
                               extra + R"(
    ]})";
    return path.string();
  }
  bool load(const std::string& path, std::string* error) {
    return f.engine.loadSceneNow(path, 1, error);
  }
  HudFixture f;
};

TEST_F(HudFileTest, ButtonCallsTheOperationItNames) {
  std::string error;
  ASSERT_TRUE(
      load(write(R"({"target": "hud", "component": "Receiver", "operation": "Continue"})"), &error))
      << error;
  f.frames(1);
  Scene& s = f.scene();
  EXPECT_EQ(s.find("Canvas/Meter")->getComponent<HudImage>()->fillAmount(), 1.0f);
  // The hidden panel's button is already where the level puts it.
  expectNear(*hudScreenCentre(s, "Canvas/WinPanel/Next"), {540, 960 + 400});
  s.find("Canvas/WinPanel")->setActive(true);
  f.tap({540, 1360});
  EXPECT_EQ(s.find("HUD")->getComponent<Receiver>()->continues, 1);
}

TEST_F(HudFileTest, BadBindingsAreRefusedAtLoad) {
  const struct {
    std::string button;
    std::string message;
  } cases[] = {
      {R"({"target": "hud", "component": "Receiver", "operation": "Contnue"})",
       "'Receiver' has no operation 'Contnue' (it offers Continue)"},
      {R"({"target": "hud", "component": "UiManagr", "operation": "Continue"})",
       "no component type 'UiManagr'"},
      {R"({"target": "canvas", "component": "Receiver", "operation": "Continue"})",
       "object 'Canvas' has no Receiver"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(load(write(c.button), &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("Button"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace dc
