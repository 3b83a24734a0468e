#include "effects/cash_generator.h"

#include <string>

#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/time/ease.h"
#include "platform/time/tween.h"
#include "play/feedback.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

constexpr int32_t kCoinsPerBurst = 5;
// Coins settle at one height, whatever the height of their markers.
constexpr float kLandingHeight = 3;
constexpr float kJumpPower = 4;
constexpr int kJumps = 1;
constexpr float kJumpDuration = 1;

}  // namespace

void CashGenerator::declareFields(FieldList<CashGenerator>& f) {
  f.add("coin", &CashGenerator::coin);
  f.add("positions", &CashGenerator::positions);
  f.add("currentPos", &CashGenerator::currentPos);
}

void CashGenerator::start() {
  if (!coin) return;
  ready_.make(scene(), coin, kCoinsPerBurst);
}

GameObject& CashGenerator::MakeCoin(Vec3 pos) {
  return ready_.take(scene(), coin, pos, kIdentity);
}

void CashGenerator::GenerateCash(Vec3 pos) {
  startSequence(GenerateCashAnimate(pos));
}

Sequence CashGenerator::GenerateCashAnimate(Vec3 pos) {
  for (int32_t made = 0; made < kCoinsPerBurst; ++made) {
    GameObject& clone = MakeCoin(pos);
    if (TapController* hero = TapController::instance.get()) hero->coins.push_back(clone);
    if (!Launch(clone)) co_return;
    co_await nextFrame();
    ++currentPos;
  }
}

bool CashGenerator::Launch(GameObject& clone) {
  const bool listed = currentPos >= 0 && size_t(currentPos) < positions.size();
  GameObject* marker = listed ? positions[size_t(currentPos)].get() : nullptr;
  if (!marker) {
    // The coin is already listed with the hero, so it is still gathered and
    // counted; it just stays where the enemy fell.
    engine().log().line("CashGenerator on '" + gameObject().path() +
                        "': no landing marker at currentPos " + std::to_string(currentPos) + " (" +
                        std::to_string(positions.size()) + " markers); the burst stops");
    return false;
  }
  const Vec3 mark = marker->position();
  const Vec3 landing{mark.x, kLandingHeight, mark.z};
  // A coin destroyed in the air ends its jump without completing it, and the
  // scene outlives its tweens: the scene alone is captured, which fits in the
  // callback without a heap allocation per coin.
  Scene& here = scene();
  here.tweens()
      .jump(clone, landing, kJumpPower, kJumps, kJumpDuration, /*snapping=*/false)
      .ease(Ease::OutBounce)
      .onComplete([&here] { playSound(here, GameSound::kCoinLand); });
  return true;
}

}  // namespace dc
