// Every HUD text a player meets reads against what is drawn around it: a
// contrast of at least 4.5:1 between its glyphs and the pixels right around
// them, in a picture of each level at its start, during its solution (the
// combo and fever texts up), on the win panel and on the lose panel (out of
// moves, and blown up by a barrel), on the pause panel, the settings panel
// and the level select, at each screen size of the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/input_script.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/time/time.h"
#include "play/game_fixture.h"
#include "render_fixture.h"
#include "support/contrast.h"

namespace dc::test {
namespace {

constexpr double kLeastContrast = 4.5;

enum class Play { Idle, Solution, OutOfMoves, Barrel };
// The panel up by then: a result, or one the HUD's own buttons opened.
enum class Panel { None, Win, Lose, Pause, Settings, Levels };

struct Moment {
  const char* what;
  Play play;
  double seconds;  // unscaled, from the level's first frame
  Panel panel;
};

constexpr Moment kMoments[] = {
    {"start", Play::Idle, 0.5, Panel::None},
    // Every committed solution but the first has fever on and the combo
    // shown by then; the first has cut and counted.
    {"midPlay", Play::Solution, 2.0, Panel::None},
    {"winPanel", Play::Solution, 10.0, Panel::Win},
    {"losePanel", Play::OutOfMoves, 1.5, Panel::Lose},
    // The first dash straight at the level's barrel.
    {"barrelLost", Play::Barrel, 4.0, Panel::Lose},
    {"pausePanel", Play::Idle, 0.6, Panel::Pause},
    {"settingsPanel", Play::Idle, 0.6, Panel::Settings},
    {"levelSelect", Play::Idle, 0.6, Panel::Levels},
};

// The HUD taps that open a moment's panel, as an input script.
std::string panelTaps(Panel panel) {
  const std::string pause = R"({"frame": 10, "tapHud": "HUD/MainPanel/PauseButton"})";
  switch (panel) {
    case Panel::Pause:
      return "[" + pause + "]";
    case Panel::Settings:
      return "[" + pause + R"(, {"frame": 20, "tapHud": "HUD/PausePanel/Settings"}])";
    case Panel::Levels:
      return "[" + pause + R"(, {"frame": 20, "tapHud": "HUD/PausePanel/Levels"}])";
    default:
      return "";
  }
}

struct ScreenSize {
  const char* what;
  int width, height;
};

// The portrait phones from 9:16 to 9:21, a tablet and a landscape window.
constexpr ScreenSize kSizes[] = {
    {"1080x1920", 1080, 1920},  // 9:16
    {"390x844", 390, 844},      // 9:19.5
    {"360x840", 360, 840},      // 9:21
    {"768x1024", 768, 1024},    // 3:4
    {"1280x720", 1280, 720},    // 16:9
};

// Named in a failure's parameters by their `what`.
void PrintTo(const Moment& m, std::ostream* out) {
  *out << m.what;
}
void PrintTo(const ScreenSize& s, std::ostream* out) {
  *out << s.what;
}

using Shot = std::tuple<int, Moment, ScreenSize>;

std::string shotName(const testing::TestParamInfo<Shot>& info) {
  const auto& [level, moment, size] = info.param;
  return "level" + std::to_string(level) + "_" + moment.what + "_" + size.what;
}

// The HUD texts drawn in this frame: active, with something to show, and not
// scaled to nothing (the fever banner between fevers).
std::vector<TextLabel*> shownTexts(Scene& scene) {
  std::vector<TextLabel*> out;
  for (const auto& object : scene.objects()) {
    GameObject& o = *object;
    if (!o.alive() || !o.activeInHierarchy() || !o.getComponentInParent<Canvas>()) continue;
    auto* label = o.getComponent<TextLabel>();
    const auto rect = hudScreenRect(o);
    if (!label || !label->enabled() || label->text().empty() || label->color.a <= 0 || !rect)
      continue;
    const Vec2 size = rect->max - rect->min;
    if (size.x < 1 || size.y < 1) continue;
    out.push_back(label);
  }
  return out;
}

class HudContrast : public testing::TestWithParam<Shot> {};

TEST_P(HudContrast, EveryShownTextStandsOutFromWhatIsAroundIt) {
  DC_REQUIRE_GL();
  const auto& [level, moment, size] = GetParam();
  GameFixture game;
  game.engine.setScreenSize(Vec2(float(size.width), float(size.height)));
  std::string error;
  if (moment.play == Play::OutOfMoves) {
    ASSERT_TRUE(game.loadVariant(
        level, [](nlohmann::json& s) { overrideHero(s, "turns", 0); }, &error))
        << error;
  } else {
    ASSERT_TRUE(game.engine.loadSceneNow(game.engine.buildList().at(size_t(level)), level, &error))
        << error;
  }
  // The first frame starts the scene; scripts begin at the second.
  game.engine.runFrame(kDt);
  InputScript script;
  if (moment.play == Play::Solution) {
    const auto file =
        std::string(DASHCUT_SOURCE_ASSETS) + "/solutions/" + std::to_string(level) + ".json";
    ASSERT_TRUE(loadInputScript(file, script, &error)) << error;
  } else if (moment.play == Play::OutOfMoves) {
    const std::string tap =
        R"([{"frame": 2, "tapWorld": [0, )" + std::to_string(kGroundTop) + ", 0]}]";
    ASSERT_TRUE(parseInputScript(tap, "tap", script, &error)) << error;
  } else if (moment.play == Play::Barrel) {
    const GameObject* barrel = game.scene().find("Barrel");
    ASSERT_TRUE(barrel);
    const Vec3 at = barrel->position();
    const std::string tap = R"([{"frame": 2, "tapWorld": [)" + std::to_string(at.x) + ", " +
                            std::to_string(at.y) + ", " + std::to_string(at.z) + "]}]";
    ASSERT_TRUE(parseInputScript(tap, "tap", script, &error)) << error;
  } else if (const std::string taps = panelTaps(moment.panel); !taps.empty()) {
    ASSERT_TRUE(parseInputScript(taps, "taps", script, &error)) << error;
  }
  InputPlayer player(std::move(script));
  player.worldToScreen = [&game](Vec3 p) { return worldToScreenPoint(game.engine, p); };
  player.hudToScreen = [&game](const std::string& p) { return hudScreenPoint(game.engine, p); };
  const int frames = int(std::lround(moment.seconds / kDt));
  for (int frame = 2; frame <= frames; ++frame)
    game.engine.runFrame(
        player.prepareFrame(frame, Time::unscaledClock(), kDt, game.engine.input()));
  if (moment.panel == Panel::Win) {
    ASSERT_TRUE(game.ui().winPanel->activeInHierarchy());
  }
  if (moment.panel == Panel::Lose) {
    ASSERT_TRUE(game.ui().losePanel->activeInHierarchy());
  }
  const char* opened = moment.panel == Panel::Pause      ? "HUD/PausePanel"
                       : moment.panel == Panel::Settings ? "HUD/SettingsPanel"
                       : moment.panel == Panel::Levels   ? "HUD/LevelSelect"
                                                         : nullptr;
  if (opened) {
    ASSERT_TRUE(game.scene().find(opened)->activeInHierarchy()) << opened;
  }

  glRun().context->makeCurrent();
  auto renderer = Renderer::create(DASHCUT_SOURCE_ASSETS, nullptr, &error);
  ASSERT_TRUE(renderer) << error;
  gl::RenderTarget target;
  target.resize(size.width, size.height);
  auto draw = [&] {
    renderer->render(game.scene(), target);
    return target.read();
  };
  const Image frame = draw();
  // The same moment with every fill black, then white: where they differ is text.
  const auto texts = shownTexts(game.scene());
  ASSERT_FALSE(texts.empty());
  std::vector<Color> colours;
  for (TextLabel* t : texts) colours.push_back(t->color);
  for (TextLabel* t : texts) t->color = Color{0, 0, 0, t->color.a};
  const Image black = draw();
  for (TextLabel* t : texts) t->color = Color{1, 1, 1, t->color.a};
  const Image white = draw();
  for (size_t i = 0; i < texts.size(); ++i) texts[i]->color = colours[i];
  const auto coverage = fillCoverage(black, white);
  if (const char* dir = std::getenv("DASHCUT_TEST_PNG_DIR"))
    writeImage(frame, std::filesystem::path(dir) / (shotName({GetParam(), 0}) + ".png"), &error);

  for (TextLabel* t : texts) {
    const std::string path = t->gameObject().path();
    const auto measured = measureTextContrast(frame, coverage, *hudScreenRect(t->gameObject()));
    std::printf("contrast %-30s %-44s %-16s %5.2f\n", shotName({GetParam(), 0}).c_str(),
                path.c_str(), ("\"" + t->text() + "\"").c_str(), measured.ratio);
    EXPECT_GT(measured.glyphPixels, 0) << path << " \"" << t->text() << "\" draws no glyph";
    EXPECT_GE(measured.ratio, kLeastContrast)
        << path << " \"" << t->text() << "\": text luminance " << measured.textLuminance
        << ", around it " << measured.aroundLuminance << " (" << measured.aroundPixels
        << " pixels around " << measured.glyphPixels << " of glyph)";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, HudContrast,
                         testing::Combine(testing::Range(1, 6), testing::ValuesIn(kMoments),
                                          testing::ValuesIn(kSizes)),
                         shotName);

// The measure itself, on small frames whose answer is known.
TEST(ContrastMeasure, ReadsTheGlyphsAgainstTheirRingAndNotTheWholeRectangle) {
  // A 20 x 10 frame: a white bar (the glyph) in a black ring, grey beyond.
  Image frame{20, 10, std::vector<uint8_t>(20 * 10 * 3, 128)};
  std::vector<float> coverage(20 * 10, 0);
  auto paint = [&](int x, int y, uint8_t v) {
    for (int c = 0; c < 3; ++c) frame.rgb[(size_t(y) * 20 + size_t(x)) * 3 + size_t(c)] = v;
  };
  for (int y = 2; y < 8; ++y)
    for (int x = 5; x < 15; ++x) paint(x, y, 0);
  for (int y = 4; y < 6; ++y)
    for (int x = 7; x < 13; ++x) {
      paint(x, y, 255);
      coverage[size_t(y) * 20 + size_t(x)] = 1;
    }
  const ScreenRect rect{{0, 0}, {20, 10}};
  const auto ringed = measureTextContrast(frame, coverage, rect, 2);
  EXPECT_EQ(ringed.glyphPixels, 12);
  EXPECT_NEAR(ringed.ratio, 21, 1e-9);
  // A ring wider than the black band reaches the grey: 128 is about 5.3:1
  // from white, and more than a tenth of the ring is grey.
  const auto wide = measureTextContrast(frame, coverage, rect, 4);
  EXPECT_NEAR(wide.ratio, contrastRatio(1, relativeLuminance({128, 128, 128})), 1e-9);
}

TEST(ContrastMeasure, MatchesTheWcagFigures) {
  EXPECT_NEAR(contrastRatio(relativeLuminance({255, 255, 255}), relativeLuminance({0, 0, 0})), 21,
              1e-9);
  // WCAG's own examples: #777 on white is 4.48:1, just short; #767676 passes.
  EXPECT_NEAR(contrastRatio(relativeLuminance({0x77, 0x77, 0x77}), 1), 4.48, 0.01);
  EXPECT_GE(contrastRatio(relativeLuminance({0x76, 0x76, 0x76}), 1), 4.5);
  // Coverage is the share of the fill: half-way between black and white is half.
  const Image black{1, 1, {0, 0, 0}}, white{1, 1, {128, 128, 128}};
  EXPECT_NEAR(fillCoverage(black, white)[0], 128 / 255.0f, 1e-6);
}

}  // namespace
}  // namespace dc::test
