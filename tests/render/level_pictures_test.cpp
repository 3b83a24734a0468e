// Each shipped level as it is drawn when it starts, on the phones, the tablet
// and the landscape window the game is played on: the hero and every enemy
// are drawn whole on the screen and none of their pixels lies where the HUD
// draws. An object's pixels are found by drawing the frame with it and
// without it (the HUD hidden both times), so what is checked is the picture
// itself, shadows and labels included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "hud/progression.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/render_data/mesh.h"
#include "play/enemy.h"
#include "play/game_fixture.h"
#include "render_fixture.h"
#include "support/hud_shown.h"

namespace dc::test {
namespace {

struct Aspect {
  const char* what;
  int width, height;
};

// Phone-sized pictures of each aspect: 9:16, 9:19.5, 9:21, 3:4 and 16:9.
constexpr Aspect kAspects[] = {{"9x16", 540, 960},
                               {"9x19_5", 390, 844},
                               {"9x21", 360, 840},
                               {"3x4", 768, 1024},
                               {"16x9", 1280, 720}};

void PrintTo(const Aspect& a, std::ostream* out) {
  *out << a.what;
}

// Drawn apart from the object's own antialiasing and blending noise.
constexpr int kChanged = 24;
// Fewer pixels than this and the object is not seen, whatever the test says.
constexpr int kLeastSeen = 40;

// The pixels where two pictures of the same moment differ.
std::vector<bool> changed(const Image& a, const Image& b) {
  std::vector<bool> out(size_t(a.width) * size_t(a.height));
  for (size_t i = 0; i < out.size(); ++i) {
    int sum = 0;
    for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
    out[i] = sum > kChanged;
  }
  return out;
}

// Hides an object from the picture and nothing else: its meshes drawn far
// below the world and its labels clear, as the game never sees.
struct Hidden {
  std::vector<RendererComponent*> renderers;
  std::vector<std::pair<TextLabel*, float>> labels;
  explicit Hidden(GameObject& o) {
    o.getComponentsInChildren(renderers);
    std::vector<TextLabel*> texts;
    o.getComponentsInChildren(texts);
    for (RendererComponent* r : renderers) r->drawOffset.y -= 1000;
    for (TextLabel* t : texts) {
      labels.emplace_back(t, t->color.a);
      t->color.a = 0;
    }
  }
  ~Hidden() {
    for (RendererComponent* r : renderers) r->drawOffset.y += 1000;
    for (auto [t, alpha] : labels) t->color.a = alpha;
  }
};

struct LevelPictures : testing::TestWithParam<std::tuple<int, Aspect>> {};

TEST_P(LevelPictures, TheHeroAndEveryEnemyAreDrawnWholeAndClearOfTheHud) {
  DC_REQUIRE_GL();
  const auto& [level, aspect] = GetParam();
  GameFixture game;
  game.engine.setScreenSize(Vec2(float(aspect.width), float(aspect.height)));
  game.open(level);
  game.seconds(0.5);
  const auto hud = hudShown(game.scene());
  ASSERT_FALSE(hud.empty());

  glRun().context->makeCurrent();
  std::string error;
  auto renderer = Renderer::create(DASHCUT_SOURCE_ASSETS, nullptr, &error);
  ASSERT_TRUE(renderer) << error;
  gl::RenderTarget target;
  target.resize(aspect.width, aspect.height);
  std::vector<GameObject*> canvases, play{&game.hero().gameObject()};
  for (auto& o : game.scene().objects()) {
    if (o->getComponent<Canvas>() && o->activeSelf()) canvases.push_back(o.get());
    if (o->getComponent<Enemy>()) play.push_back(o.get());
  }
  for (GameObject* c : canvases) c->setActive(false);
  auto draw = [&] {
    renderer->render(game.scene(), target);
    return target.read();
  };
  const Image all = draw();
  if (const char* dir = std::getenv("DASHCUT_TEST_PNG_DIR"))
    writeImage(all,
               std::filesystem::path(dir) /
                   ("level" + std::to_string(level) + "_" + aspect.what + "_play.png"),
               &error);

  for (GameObject* o : play) {
    SCOPED_TRACE(o->path());
    Image without;
    {
      Hidden hidden(*o);
      without = draw();
    }
    const std::vector<bool> mine = changed(all, without);
    int seen = 0, onEdge = 0, underHud = 0;
    for (int y = 0; y < aspect.height; ++y)
      for (int x = 0; x < aspect.width; ++x) {
        if (!mine[size_t(y) * size_t(aspect.width) + size_t(x)]) continue;
        ++seen;
        if (x == 0 || y == 0 || x == aspect.width - 1 || y == aspect.height - 1) ++onEdge;
        // Pixel rows count from the top, as the HUD's rectangles do.
        const Vec2 at{float(x) + 0.5f, float(y) + 0.5f};
        for (const auto& [path, rect] : hud)
          if (rect.contains(at)) {
            ++underHud;
            break;
          }
      }
    EXPECT_GE(seen, kLeastSeen) << "hardly drawn";
    EXPECT_EQ(onEdge, 0) << "cut by the screen's edge";
    EXPECT_EQ(underHud, 0) << "drawn where the HUD is";
  }
  for (GameObject* c : canvases) c->setActive(true);
}

std::string caseName(const testing::TestParamInfo<std::tuple<int, Aspect>>& info) {
  return "level" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).what;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelPictures,
                         testing::Combine(testing::Range(1, kLastLevelScene + 1),
                                          testing::ValuesIn(kAspects)),
                         caseName);

}  // namespace
}  // namespace dc::test
