// What a player sees of each shipped level when it starts, on the phones and
// tablets the game is played on and on a landscape window: the hero, every
// enemy with its label and every hazard whole on the screen and clear of the
// HUD, and the hero still whole at the sides wherever the level's width takes
// it. A camera rig moved, a level widened or the HUD rearranged fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hud/progression.h"
#include "platform/camera/camera.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/physics/physics.h"
#include "play/enemy.h"
#include "play/game_fixture.h"
#include "support/hud_shown.h"

namespace dc::test {
namespace {

struct Size {
  const char* what;
  Vec2 pixels;
};

const Size kSizes[] = {{"9x16", {1080, 1920}},
                       {"9x19_5", {390, 844}},
                       {"9x21", {1080, 2520}},
                       {"3x4", {1536, 2048}},
                       {"16x9", {1280, 720}}};

void PrintTo(const Size& size, std::ostream* out) {
  *out << size.what;
}

// The world corners of every collider of an object and its children, and
// the top corners of its labels (half a metre to each side).
std::vector<Vec3> outline(const GameObject& o) {
  std::vector<Vec3> points;
  std::vector<Collider*> colliders;
  o.getComponentsInChildren(colliders);
  for (const Collider* c : colliders) {
    Vec3 half{0};
    if (auto* box = dynamic_cast<const BoxCollider*>(c)) half = box->size() * 0.5f;
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c))
      half = {capsule->radius(), capsule->height() * 0.5f, capsule->radius()};
    const Mat4 toWorld = c->gameObject().localToWorld();
    for (float x : {-1, 1})
      for (float y : {-1, 1})
        for (float z : {-1, 1})
          points.push_back(Vec3(toWorld * Vec4(c->center() + half * Vec3(x, y, z), 1)));
  }
  std::vector<TextLabel*> labels;
  o.getComponentsInChildren(labels);
  for (const TextLabel* label : labels) {
    const GameObject& l = label->gameObject();
    const Vec3 top = l.position() + l.up() * label->fontSize;
    points.push_back(top - l.right() * 0.5f);
    points.push_back(top + l.right() * 0.5f);
  }
  return points;
}

// The screen rectangle around the points; empty when one is behind the camera.
std::optional<ScreenRect> onScreen(const Camera& camera, const std::vector<Vec3>& points) {
  std::optional<ScreenRect> r;
  for (const Vec3& p : points) {
    const auto s = camera.worldToScreenPoint(p);
    if (!s) return std::nullopt;
    const Vec2 at{s->x, s->y};
    if (!r) r = ScreenRect{at, at};
    r->min = glm::min(r->min, at);
    r->max = glm::max(r->max, at);
  }
  return r;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string describe(const ScreenRect& r) {
  std::ostringstream s;
  s << "[" << r.min.x << ", " << r.min.y << "] to [" << r.max.x << ", " << r.max.y << "]";
  return s.str();
}

struct LevelFraming : testing::TestWithParam<std::tuple<int, Size>> {};

TEST_P(LevelFraming, AtTheStartThePlayIsWholeOnScreenAndClearOfTheHud) {
  const auto& [level, size] = GetParam();
  GameFixture game;
  game.engine.setScreenSize(size.pixels);
  game.open(level);
  game.seconds(0.5);
  const Camera& camera = *game.hero().mainCamera->gameObject().getComponent<Camera>();
  const ScreenRect screen{{0, 0}, size.pixels};
  const auto hud = hudShown(game.scene());
  ASSERT_FALSE(hud.empty());

  std::vector<const GameObject*> play{&game.hero().gameObject()};
  for (auto& o : game.scene().objects())
    if (o->getComponent<Enemy>() || o->compareTag("Barrel") || o->compareTag("Obstacle"))
      play.push_back(o.get());
  float left = 0, right = 0;  // the level's width, from the hero's start
  for (const GameObject* o : play) {
    SCOPED_TRACE(o->name());
    const std::vector<Vec3> points = outline(*o);
    ASSERT_FALSE(points.empty());
    for (const Vec3& p : points) {
      left = std::min(left, p.x - game.hero().gameObject().position().x);
      right = std::max(right, p.x - game.hero().gameObject().position().x);
    }
    const auto r = onScreen(camera, points);
    ASSERT_TRUE(r) << "behind the camera";
    EXPECT_TRUE(screen.contains(r->min) && screen.contains(r->max))
        << "off the screen: " << describe(*r);
    for (const auto& [path, rect] : hud)
      EXPECT_FALSE(overlap(*r, rect))
          << "under " << path << ": " << describe(*r) << " and " << describe(rect);
  }

  // An advance puts the camera where it stands to the hero at the start, so
  // the hero wherever a dash across the level leaves it is seen from here.
  const Vec3 start = game.hero().gameObject().position();
  const std::vector<Vec3> body = outline(game.hero().gameObject());
  float bodyLeft = 0, bodyRight = 0;
  for (const Vec3& p : body) {
    bodyLeft = std::min(bodyLeft, p.x - start.x);
    bodyRight = std::max(bodyRight, p.x - start.x);
  }
  for (float shift : {left - bodyLeft, right - bodyRight}) {
    std::vector<Vec3> moved = body;
    for (Vec3& p : moved) p.x += shift;
    const auto r = onScreen(camera, moved);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->min.x >= 0 && r->max.x <= size.pixels.x)
        << "the hero " << shift << " m to the side is cut off: " << describe(*r);
  }
}

std::string caseName(const testing::TestParamInfo<std::tuple<int, Size>>& info) {
  return "level" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).what;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelFraming,
                         testing::Combine(testing::Range(1, kLastLevelScene + 1),
                                          testing::ValuesIn(kSizes)),
                         caseName);

}  // namespace
}  // namespace dc::test
