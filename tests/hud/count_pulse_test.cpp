// The coin counter's swell: each rise of the number it shows swells its
// object once, on unscaled time, back to exactly its own scale, and writes
// nothing to the trace beyond the label's own text lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/input_script.h"
#include "hud/count_pulse.h"
#include "platform/hud/text_label.h"
#include "platform/time/time.h"
#include "play/game_fixture.h"
#include "support/engine_fixture.h"

namespace dc::test {
namespace {

struct Counter {
  EngineFixture f;
  GameObject& object = f.scene().createObject("Coins");
  TextLabel& label = object.addComponent<TextLabel>();
  CountPulse& pulse = object.addComponent<CountPulse>();

  // The largest scale over `n` frames.
  float framesPeak(int n) {
    float peak = 0;
    for (int i = 0; i < n; ++i) {
      f.frames(1);
      peak = std::max(peak, object.localScale().x);
    }
    return peak;
  }
};

TEST(CountPulse, ARiseSwellsOnceOnUnscaledTimeAndSettlesOnTheObjectsOwnScale) {
  Counter c;
  c.object.setLocalScale(Vec3(2));
  c.label.setText("0");
  Time::setTimeScale(0.1f);  // a slowed moment of play: the swell keeps its length
  c.f.frames(1);
  const size_t lines = std::count(c.f.trace().begin(), c.f.trace().end(), '\n');
  c.label.setText("50");
  // 0.25 s at 1/60: 15 frames swollen, peaking at 1.25 of its own scale.
  const float peak = c.framesPeak(14);
  EXPECT_GT(peak, 2 * 1.24f);
  EXPECT_LE(peak, 2 * 1.25f);
  c.f.frames(2);
  EXPECT_EQ(c.object.localScale(), Vec3(2));
  // A rise during a swell starts it again, and it still settles on 2, not
  // on the swollen scale it began from.
  c.label.setText("100");
  c.f.frames(5);
  c.label.setText("150");
  EXPECT_GT(c.framesPeak(14), 2 * 1.24f);
  c.f.frames(2);
  EXPECT_EQ(c.object.localScale(), Vec3(2));
  const size_t after = std::count(c.f.trace().begin(), c.f.trace().end(), '\n');
  EXPECT_EQ(after - lines, 3u) << "the three text lines only";
  Time::setTimeScale(1);
}

TEST(CountPulse, OnlyARiseSwells) {
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"50", "50"}, {"50", "10"}, {"50", ""}, {"", "50"}, {"50", "-60"}, {"5", "FEVER"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " to " + k.to);
    Counter c;
    c.label.setText(k.from);
    c.f.frames(1);
    c.label.setText(k.to);
    EXPECT_EQ(c.framesPeak(20), 1.0f);
  }
}

TEST(CountPulse, ReadsTheNumberWhateverItsDigitGrouping) {
  const struct {
    const char* text;
    std::optional<int64_t> number;
  } cases[] = {
      {"0", 0},
      {"1,234", 1234},
      {"1.234.567", 1234567},
      {"12,34,567", 1234567},
      {"1\u202F234", 1234},
      {"1'234", 1234},
      {"-5", -5},
      {"", std::nullopt},
      {"X", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(shownNumber(k.text), k.number);
  }
  CountPulse pulse;
  EXPECT_EQ(pulse.validateFields(), "");
  pulse.duration = 0;
  EXPECT_NE(pulse.validateFields().find("'duration'"), std::string::npos);
  pulse.duration = 1;
  pulse.peakScale = std::nanf("");
  EXPECT_NE(pulse.validateFields().find("'peakScale'"), std::string::npos);
}

// In the shipped HUD: the first coin of level 1's solution swells the coin
// counter, its icon with it, and the counter is back at rest by the win.
TEST(CountPulse, TheShippedCoinCounterSwellsAsTheFirstCoinLands) {
  GameFixture game;
  game.open(1);
  GameObject& coins = game.find("HUD/MainPanel/Coins");
  ASSERT_TRUE(coins.getComponent<CountPulse>());
  ASSERT_TRUE(game.scene().find("HUD/MainPanel/Coins/CoinIcon"));
  std::string error;
  InputScript script;
  ASSERT_TRUE(loadInputScript(DASHCUT_SOURCE_ASSETS "/solutions/1.json", script, &error)) << error;
  InputPlayer player(std::move(script));
  player.worldToScreen = [&game](Vec3 p) { return worldToScreenPoint(game.engine, p); };
  for (int frame = 2; frame < 8 * 60 && game.ui().coinText->text() == "0"; ++frame)
    game.engine.runFrame(
        player.prepareFrame(frame, Time::unscaledClock(), kDt, game.engine.input()));
  ASSERT_NE(game.ui().coinText->text(), "0") << "a coin lands within 8 s";
  float peak = 0;
  for (int i = 0; i < 15; ++i) {
    game.frames(1);
    peak = std::max(peak, coins.localScale().x);
  }
  EXPECT_GT(peak, 1.2f);
  game.frames(20);
  EXPECT_EQ(coins.localScale(), Vec3(1));
}

}  // namespace
}  // namespace dc::test
