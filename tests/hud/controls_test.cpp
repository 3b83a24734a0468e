// The HUD's own controls on the first level: none of them spends a move or
// starts a dash, the pause holds the game's clock and gives it back as it
// was, the settings switches and the reset, the level select's locks, the
// last move's warning and the first minute's hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hud/first_minute.h"
#include "hud/last_move.h"
#include "hud/level_select.h"
#include "hud/pause_menu.h"
#include "hud/progress.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/storage/settings.h"
#include "platform/time/time.h"
#include "play/cut_helpers.h"

namespace dc::test {
namespace {

// Drives the shipped HUD through a game fixture: a test opens a level, presses HUD objects by path
// or taps the ground, and steps frames between. Results are then read from the trace, by counting
// lines that hold given JSON fragments, and from live components and the settings store. Where a
// test needs earlier progress, it writes the stored keys before opening the level, because the
// scene reads them as it starts. The pause tests also lean on the static game clock, which must
// stand still while unscaled frames go by.
const std::string kDash = R"("kind":"trigger","object":"Hero","name":"Hit")";
const std::string kPause = "HUD/MainPanel/PauseButton";

// Asks for visibility through the whole parent chain, so an object that is active itself but sits
// under a hidden panel counts as not shown.
bool shown(GameFixture& game, const std::string& path) {
  return game.find(path).activeInHierarchy();
}

TEST(Controls, NoControlOfThePauseSettingsOrLevelSelectSpendsAMoveOrDashes) {
  // Each press is a tap on the ground's side of the screen too: the hero
  // would dash if the press reached the game.
  const std::vector<std::string> presses = {
      kPause,
      "HUD/PausePanel/Settings",
      "HUD/SettingsPanel/Sound",
      "HUD/SettingsPanel/Haptics",
      "HUD/SettingsPanel/Reset",
      "HUD/SettingsPanel/Confirm/No",
      "HUD/SettingsPanel/Back",
      "HUD/PausePanel/Levels",
      "HUD/LevelSelect/Level3",  // locked: nothing
      "HUD/LevelSelect/Back",
      "HUD/PausePanel/Resume",
  };
  // The order of the list matters, since each press needs the panel that an earlier one opened:
  // Reset brings up the confirmation that No dismisses, and each Back returns to the pause panel
  // for the next entry.
  GameFixture game;
  game.open(1);
  const Vec3 start = game.hero().gameObject().position();
  for (const auto& path : presses) {
    SCOPED_TRACE(path);
    game.tapHud(path);
    game.frames(2);
    EXPECT_EQ(game.hero().moves, 0);
    EXPECT_EQ(game.hero().turns, 5);
    EXPECT_EQ(game.count({kDash}), 0u);
    // The closing quote added to the path ends the match there, so a longer path with the same
    // beginning is not counted. Exactly one line also shows that the zeros above do not come from
    // a press that missed.
    EXPECT_EQ(game.count({R"("kind":"button")", path + "\""}), 1u) << "the press was taken";
  }
  // A dash takes time to move the hero, so the position is compared only after a further second.
  game.seconds(1);
  EXPECT_EQ(game.hero().gameObject().position(), start);
  EXPECT_FALSE(game.engine.paused());
  EXPECT_EQ(game.scene().buildIndex(), 1) << "the locked level did not open";
  // The result panels' buttons keep reaching the game: a ground tap still dashes.
  game.tapWorld(onGround(0, 6));
  // A real ground tap must count. Without it, the zero moves above would also pass with input that
  // never reached the game at all.
  EXPECT_EQ(game.hero().moves, 1);
}

// The trace as a sequence of (kind, object, game time, values): frame
// numbers and unscaled times left out, and the pause's own lines dropped
// (its presses with their clicks, its panel shown and the play's HUD hidden
// behind it).
std::vector<std::string> gameTimeline(const std::string& trace) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < trace.size()) {
    const size_t end = trace.find('\n', at);
    // On a last line with no newline, `end` is npos and the substring simply runs to the end of
    // the trace.
    auto line = nlohmann::json::parse(trace.substr(at, end - at));
    at = end == std::string::npos ? trace.size() : end + 1;
    const std::string kind = line.value("kind", "");
    const std::string object = line.value("object", "");
    // The main panel is matched by its exact path, so changes to objects inside it, such as the
    // last move's banner, stay in the comparison; the pause panel is matched with everything below
    // it.
    const bool panels = object == "HUD/MainPanel" || object.starts_with("HUD/PausePanel");
    const bool click = kind == "sound" && line.value("name", "") == "click";
    if (kind == "button" || kind == "pause" || click || (kind == "active" && panels)) continue;
    line.erase("frame");
    line.erase("rt");
    // The JSON library writes object keys in sorted order, so equal lines give equal strings.
    out.push_back(line.dump());
  }
  return out;
}

TEST(Pause, FiveSecondsPausedInTheLastCutsSlowMotionLeaveTheGameTimelineAsItWas) {
  // Both runs make the same cuts at the same game times and differ only in the pause, so any
  // difference between the two timelines comes from pausing.
  auto play = [](bool pause) {
    GameFixture game;
    game.open(1);
    cut(game, "Enemy 1");
    game.seconds(0.6);
    cut(game, "Enemy 2");
    game.seconds(0.6);
    cut(game, "Enemy 3");
    // The wait below watches the game clock instead of counting frames, because a slowed frame
    // adds less game time. Stopping at 0.6 s lands inside the 0.5 to 0.8 s window.
    const double cutAt = Time::clock();
    // Slow motion runs from 0.5 s to 0.8 s of game time after the last cut.
    while (Time::clock() < cutAt + 0.6) game.frames(1);
    EXPECT_LT(Time::timeScale(), 1.0f) << "in the slow motion";
    if (pause) {
      game.tapHud(kPause);
      const double pausedAt = Time::clock();
      game.seconds(5);
      EXPECT_EQ(Time::clock(), pausedAt) << "no game time while paused";
      EXPECT_TRUE(shown(game, "HUD/PausePanel"));
      game.tapHud("HUD/PausePanel/Resume");
      EXPECT_EQ(Time::clock(), pausedAt) << "the resume's own frame is still paused";
      EXPECT_FALSE(shown(game, "HUD/PausePanel"));
    } else {
      // Stands in for the frame of the pause press, which still advances game time in the other
      // run. The paused seconds and the resume's frame add none, so both runs reach the same game
      // time.
      game.frames(1);
    }
    game.seconds(8);
    EXPECT_TRUE(game.ui().winPanel->activeSelf());
    return gameTimeline(game.engine.trace().captured());
  };
  const auto plain = play(false);
  const auto paused = play(true);
  // Sizes are asserted first, so the loop can index both lists by the same `i`.
  ASSERT_EQ(plain.size(), paused.size());
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(plain[i], paused[i]) << "line " << i;
}

TEST(Pause, WritesNoTimeScaleAndIsNotOfferedOnTheResultPanels) {
  GameFixture game;
  game.open(1);
  game.tapHud(kPause);
  game.frames(30);
  EXPECT_TRUE(game.engine.paused());
  EXPECT_EQ(game.count({R"("kind":"timescale")"}), 0u) << "the scale is left alone";
  game.tapHud("HUD/PausePanel/Retry");
  game.frames(1);
  EXPECT_FALSE(game.engine.paused());
  EXPECT_EQ(game.count({R"("kind":"scene","index":1)"}), 2u) << "the same scene again";

  // Out of moves, then the lose panel: Escape or a hidden page pauses nothing.
  for (int i = 0; i < 6; ++i) {
    // The level gives five turns, so the sixth tap is made with none left. The 40 frames after
    // each tap let its dash play out before the next.
    game.tapWorld(onGround(0, 20));
    game.frames(40);
  }
  ASSERT_TRUE(game.ui().losePanel->activeSelf());
  PauseMenu::instance->Toggle();
  PauseMenu::instance->Hidden();
  EXPECT_FALSE(game.engine.paused());
}

TEST(Pause, AHiddenGamePausesItselfAndStaysPaused) {
  GameFixture game;
  game.open(1);
  PauseMenu::instance->Hidden();
  EXPECT_TRUE(game.engine.paused());
  // Hiding only ever pauses, while Toggle flips the state; if Hidden flipped it too, a second hide
  // would set the game running unseen.
  PauseMenu::instance->Hidden();
  EXPECT_TRUE(game.engine.paused()) << "hidden again: still paused";
  PauseMenu::instance->Toggle();  // Escape
  EXPECT_FALSE(game.engine.paused());
}

TEST(Settings, SwitchesAreStoredAtOnceAndResetForgetsEverythingAndOpensLevelOne) {
  GameFixture game;
  Settings& store = game.engine.settings();
  store.setInt("Level", 7);
  store.setInt("CurrentLevel", 3);
  store.setInt("Coins", 420);
  for (int n = 1; n <= 5; ++n) store.setInt(starsKey(n), 2);
  store.setInt("Haptics", 5);  // out of range: reads on
  game.open(3);
  game.tapHud(kPause);
  game.tapHud("HUD/PausePanel/Settings");
  // This label belongs to the open scene, so it is read only before the reset, which loads level 1
  // anew.
  const auto& haptics = *game.find("HUD/SettingsPanel/Haptics/Text").getComponent<TextLabel>();
  EXPECT_EQ(haptics.text(), "HAPTICS: ON");
  game.tapHud("HUD/SettingsPanel/Sound");
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(store.getInt("Sound", -1), 0);
  game.tapHud("HUD/SettingsPanel/Haptics");
  EXPECT_EQ(store.getInt("Haptics", -1), 0);
  EXPECT_EQ(haptics.text(), "HAPTICS: OFF");
  game.tapHud("HUD/SettingsPanel/Sound");
  EXPECT_EQ(store.getInt("Sound", -1), 1);

  game.tapHud("HUD/SettingsPanel/Reset");
  EXPECT_TRUE(shown(game, "HUD/SettingsPanel/Confirm"));
  game.tapHud("HUD/SettingsPanel/Confirm/Yes");
  game.frames(2);
  EXPECT_EQ(game.scene().buildIndex(), 1);
  EXPECT_FALSE(game.engine.paused());
  for (std::string key : {"Level", "Coins", "Sound", "Haptics", "Stars1", "Stars2", "Stars5"})
    EXPECT_FALSE(store.hasKey(key)) << key;
  EXPECT_EQ(store.getInt("CurrentLevel", 0), 1) << "written again by level 1's start";
  EXPECT_EQ(game.ui().currentLevel, 1);
}

TEST(LevelSelect, OpensLevelsReachedAndShowsTheirStarsAndTheWallet) {
  GameFixture game;
  Settings& store = game.engine.settings();
  store.setInt("Coins", 1234);
  store.setInt(starsKey(1), 3);
  store.setInt(starsKey(2), 1);
  game.open(1);
  game.tapHud(kPause);
  game.tapHud("HUD/PausePanel/Levels");
  EXPECT_EQ(game.find("HUD/LevelSelect/Wallet").getComponent<TextLabel>()->text(), "1,234");
  const struct {
    int level;
    bool open;
    int stars;
  } cases[] = {{1, true, 3}, {2, true, 1}, {3, true, 0}, {4, false, 0}, {5, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const std::string row = "HUD/LevelSelect/Level" + std::to_string(c.level);
    // A level is open once the one before it has stars: level 2's single star opens level 3, while
    // level 3 has none and so keeps level 4 locked.
    EXPECT_EQ(levelOpen(store, c.level), c.open);
    EXPECT_EQ(shown(game, row + "/Lock"), !c.open);
    int gold = 0;
    for (int s = 1; s <= 3; ++s) {
      const auto& star = game.find(row + "/Star" + std::to_string(s));
      // An earned star is told from an unearned one by its colour: it must be visible and have a
      // green channel above 0.5.
      if (star.activeInHierarchy() && star.getComponent<HudImage>()->color.g > 0.5f) ++gold;
    }
    EXPECT_EQ(gold, c.stars);
  }
  game.tapHud("HUD/LevelSelect/Level4");
  game.frames(2);
  EXPECT_EQ(game.scene().buildIndex(), 1) << "locked";
  game.tapHud("HUD/LevelSelect/Level3");
  game.frames(2);
  EXPECT_EQ(game.scene().buildIndex(), 3);
  EXPECT_FALSE(game.engine.paused());
  EXPECT_EQ(store.getInt("CurrentLevel", 0), 3) << "as any start of that scene";
  // One start comes from opening level 1 and one from level 3; the press on locked level 4 adds
  // none.
  EXPECT_EQ(game.count({R"("kind":"analytics")", R"("p1":"LevelStart")"}), 2u);
}

TEST(LevelSelect, TheWinPanelOpensItBesideContinue) {
  GameFixture game;
  game.open(1);
  cut(game, "Enemy 1");
  cut(game, "Enemy 2");
  cut(game, "Enemy 3");
  // No stars are stored beforehand, so level 2 can be open below only if this win was saved by the
  // time its panel shows.
  game.seconds(9);
  ASSERT_TRUE(game.ui().winPanel->activeSelf());
  game.tapHud("HUD/WinPanel/Levels");
  EXPECT_TRUE(shown(game, "HUD/LevelSelect"));
  EXPECT_FALSE(shown(game, "HUD/LevelSelect/Level2/Lock")) << "level 1 is won now";
  game.tapHud("HUD/LevelSelect/Level2");
  game.frames(2);
  EXPECT_EQ(game.scene().buildIndex(), 2);
}

TEST(LastMove, TheCounterWarnsAndTheBannerShowsForAMomentAtOneMoveLeft) {
  GameFixture game;
  game.open(1);
  auto& counter = *game.ui().turnCounter;
  // A copy of the colour, whereas `counter` is a reference to the live label, so later changes
  // show against it.
  const Color normal = counter.color;
  const std::string banner = "HUD/MainPanel/LastMove";
  for (int tap = 1; tap <= 3; ++tap) {
    // The side alternates, x being -1, 1, -1, so each dash has somewhere new to go. Three taps
    // take the five turns down to two, one short of the warning.
    game.tapWorld(onGround(tap % 2 ? -1.0f : 1.0f, 3));
    game.frames(30);
    EXPECT_EQ(counter.color, normal) << "tap " << tap;
    EXPECT_FALSE(shown(game, banner));
  }
  game.tapWorld(onGround(1, 4));  // one move left
  game.frames(1);
  EXPECT_EQ(game.hero().turns, 1);
  EXPECT_NE(counter.color, normal);
  EXPECT_TRUE(shown(game, banner));
  // With the frame already run this is a little over 1.1 s, just inside the banner's 1.2 s; the
  // next 0.2 s goes past it.
  game.seconds(1.1);
  EXPECT_TRUE(shown(game, banner));
  game.seconds(0.2);
  EXPECT_FALSE(shown(game, banner)) << "gone after 1.2 s";
  EXPECT_NE(counter.color, normal) << "the counter stays warned";
}

TEST(FirstMinute, TheHandShowsOnAFreshLevelOneUntilTheFirstTapAndNotOnceItIsWon) {
  const std::string hand = "HUD/Hand";
  {
    GameFixture game;
    game.open(1);
    ASSERT_TRUE(shown(game, hand));
    const Vec3 first = game.find(hand).localPosition();
    game.frames(20);
    EXPECT_NE(game.find(hand).localPosition(), first) << "it moves towards the enemy";
    game.tapWorld(onGround(0, 4));
    game.frames(1);
    EXPECT_FALSE(shown(game, hand));
    game.seconds(2);
    EXPECT_FALSE(shown(game, hand)) << "for the rest of the attempt";
  }
  const struct {
    const char* name;
    int scene;
    int32_t stars1;
    bool shows;
  } cases[] = {{"level 1, won", 1, 1, false}, {"level 2", 2, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture game;
    // A zero leaves the key unwritten, as on a first launch, so level 2 hides the hand because of
    // its scene and not because of stored stars.
    if (c.stars1) game.engine.settings().setInt(starsKey(1), c.stars1);
    game.open(c.scene);
    EXPECT_EQ(shown(game, hand), c.shows);
  }
}

TEST(Controls, LevelDataThatCannotWorkIsRefusedWithItsReason) {
  // Each case spoils one field of level 1's HUD data and expects the load to fail with a message
  // naming that field. The 15 star images are three for each of the five levels, and the two times
  // are tried at zero and below it.
  const struct {
    const char* component;
    const char* field;
    nlohmann::json value;
    const char* message;
  } cases[] = {
      {"LevelSelect", "levels", nlohmann::json::array(), "field 'levels': must list 5 objects"},
      {"LevelSelect", "locks", nlohmann::json::array(), "field 'locks': must list 5 objects"},
      {"LevelSelect", "stars", nlohmann::json::array(), "field 'stars': must list 15 images"},
      {"LastMoveWarning", "duration", 0, "field 'duration': must be above 0"},
      {"FirstMinuteHand", "period", -1, "field 'period': must be above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.component) + "." + c.field);
    GameFixture game;
    std::string error;
    EXPECT_FALSE(game.loadVariant(
        1, [&c](nlohmann::json& s) { setField(s, "hud", c.component, c.field, c.value); }, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace dc::test
