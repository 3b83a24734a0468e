/*
 * Writes the win panel's labels in Show, then grows the earned stars from update until the last
 * has reached full size. start sets the stars to scale 0, so those not earned stay invisible. Show
 * takes figures that are already banked and arms the reveal by zeroing its clock and setting
 * revealing_, which update clears at the end.
 */
#include "hud/win_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "hud/progress.h"
#include "hud/progression.h"
#include "platform/base/number_format.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/text_label.h"
#include "platform/time/ease.h"
#include "platform/time/time.h"
#include "play/tap_controller.h"

namespace dc {

void WinSummary::declareFields(FieldList<WinSummary>& f) {
  f.add("coinsText", &WinSummary::coinsText);
  f.add("totalText", &WinSummary::totalText);
  f.add("movesText", &WinSummary::movesText);
  f.add("allClearText", &WinSummary::allClearText);
  f.add("stars", &WinSummary::stars);
  f.add("revealDelay", &WinSummary::revealDelay);
  f.add("revealStep", &WinSummary::revealStep);
  f.add("revealTime", &WinSummary::revealTime);
}

std::string WinSummary::validateFields() const {
  if (stars.size() != size_t(kMaxStars))
    return "field 'stars': must list " + std::to_string(kMaxStars) + " objects, one per star";
  // Written as a negated test so that NaN, which fails the comparison, is refused too.
  if (!(revealDelay >= 0 && std::isfinite(revealDelay)))
    return "field 'revealDelay': must be 0 or more";
  if (!(revealStep >= 0 && std::isfinite(revealStep)))
    return "field 'revealStep': must be 0 or more";
  // update divides by this value, so 0 is refused here.
  if (!(revealTime > 0 && std::isfinite(revealTime))) return "field 'revealTime': must be above 0";
  return {};
}

void WinSummary::awake() {
  instance = this;
}

// Hidden until a win reveals them, whatever scale the level data gave.
void WinSummary::start() {
  for (const Ref<GameObject>& star : stars)
    if (GameObject* s = star.get()) s->setLocalScale(Vec3(0));
}

void WinSummary::Show(const TapController& hero, const BankedWin& win) {
  const DigitGrouping grouping = engine().config().digitGrouping;
  std::string coins(1, '+');
  coins += formatN0(hero.coinsEarned, grouping);
  coinsText->setText(coins);
  totalText->setText("TOTAL " + formatN0(win.total, grouping));
  // Every tap spends one move from the budget, so the two add up to it
  // (in 64 bits: a budget near the limit does not wrap).
  const int64_t budget = int64_t(hero.moves) + hero.turns;
  // 3 moves spent with 2 left make a budget of 5, shown as 3/5.
  movesText->setText("MOVES " + std::to_string(hero.moves) + "/" + std::to_string(budget) +
                     "   PAR " + std::to_string(hero.par));
  if (scene().buildIndex() == kLastLevelScene)
    allClearText->setText("ALL " + std::to_string(kLastLevelScene - kFirstLevelScene + 1) +
                          " LEVELS CLEARED!");
  earned_ = win.stars;
  elapsed_ = 0;
  revealing_ = true;
}

void WinSummary::update() {
  if (!revealing_) return;
  elapsed_ += float(Time::unscaledDelta());
  bool done = true;
  for (int32_t i = 0; i < earned_ && size_t(i) < stars.size(); ++i) {
    GameObject* star = stars[size_t(i)].get();
    // A star object that is gone is passed over and does not hold up the end of the reveal.
    if (!star) continue;
    // With the default timings the third star (i = 2) starts at 0.3 + 0.6 = 0.9 s and ends at 1.25
    // s; before its start t is negative.
    const float t = (elapsed_ - revealDelay - float(i) * revealStep) / revealTime;
    // The clamp keeps a waiting star at 0 and a finished one at full size; OutBack overshoots on
    // the way.
    star->setLocalScale(Vec3(float(evaluate(Ease::OutBack, std::clamp(t, 0.0f, 1.0f)))));
    done = done && t >= 1;
  }
  revealing_ = !done;
}

}  // namespace dc
