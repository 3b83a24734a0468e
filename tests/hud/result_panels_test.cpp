// The result panels as every shipped level draws them: whatever a result
// shows together, its texts and buttons are drawn over the darkening layers
// shown with them, never dimmed by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "play/cut_helpers.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

// The HUD objects on screen, in the order they are drawn (depth first through
// the canvas, skipping what is hidden), as the renderer walks them.
std::vector<const GameObject*> drawnInOrder(const GameObject& canvas) {
  std::vector<const GameObject*> out;
  forEachInTree(canvas, [&](const GameObject& o) {
    if (!o.alive() || !o.activeSelf()) return false;
    out.push_back(&o);
    return true;
  });
  return out;
}

// An image over the whole screen, dimming what is drawn before it.
bool darkens(const GameObject& o, Vec2 screen) {
  const auto* image = o.getComponent<HudImage>();
  const auto rect = hudScreenRect(o);
  if (!image || !rect || image->color.a <= 0) return false;
  return rect->min.x <= 0.5f && rect->min.y <= 0.5f && rect->max.x >= screen.x - 0.5f &&
         rect->max.y >= screen.y - 0.5f;
}

std::string pathOf(const GameObject& o) {
  return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

// Every text and button drawn comes after every darkening layer drawn, and
// `texts` are among the texts drawn.
void expectNothingDimmed(GameFixture& game, const std::vector<std::string>& texts) {
  const auto order = drawnInOrder(game.ui().gameObject());
  const Vec2 screen = game.engine.screenSize();
  size_t lastDark = order.size();
  std::vector<std::string> shown;
  for (size_t i = 0; i < order.size(); ++i)
    if (darkens(*order[i], screen)) lastDark = i;
  ASSERT_LT(lastDark, order.size()) << "a result darkens the play behind it";
  for (size_t i = 0; i < order.size(); ++i) {
    const GameObject& o = *order[i];
    const auto* label = o.getComponent<TextLabel>();
    if (label) shown.push_back(label->text());
    if (label || o.getComponent<Button>()) {
      EXPECT_GT(i, lastDark) << pathOf(o) << " is drawn under " << pathOf(*order[lastDark]);
    }
  }
  for (const std::string& text : texts)
    EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text << " is not shown";
}

TEST(ResultPanels, OutOfMovesShowsItsTitleOverTheLosePanelsDarkening) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameFixture game;
    game.openVariant(level, [](nlohmann::json& s) { overrideHero(s, "turns", 0); });
    game.tapWorld(onGround(0, 0));
    ASSERT_TRUE(game.ui().outOfMovePanel->activeInHierarchy());
    ASSERT_TRUE(game.ui().losePanel->activeInHierarchy());
    expectNothingDimmed(game, {"OUT OF MOVES", "LEVEL FAILED", "RETRY"});
  }
}

TEST(ResultPanels, TheWinPanelShowsItsTitleAndButtonOverItsDarkening) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameFixture game;
    game.open(level);
    std::vector<std::string> enemies;
    for (const auto& root : game.hero().allEnemies)
      if (root) enemies.push_back(root->name());
    for (const std::string& enemy : enemies) cut(game, enemy);
    game.seconds(8);
    ASSERT_TRUE(game.ui().winPanel->activeInHierarchy());
    expectNothingDimmed(game, {"LEVEL CLEAR", "CONTINUE"});
  }
}

}  // namespace
}  // namespace dc::test
