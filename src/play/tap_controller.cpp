/*
 * Prepares the hero and runs its frame. Start sizes the lists and clones the markers and souls
 * before StartFunctions opens play. From then on update passes a tap to CheckRay only while
 * `canPlay` is set, the flag that failures and the clear sequence turn off. `allEnemies` is shared
 * with the cut and clear code, which takes an empty list as a cleared level.
 */
#include "play/tap_controller.h"

#include <vector>

#include "camera/camera_follow.h"
#include "effects/trail_manager.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "play/level_contract.h"

namespace dc {

void TapController::declareFields(FieldList<TapController>& f) {
  f.add("rb", &TapController::rb);
  f.add("animator", &TapController::animator);
  f.add("navAgent", &TapController::navAgent, kOptional);
  f.add("turns", &TapController::turns);
  f.add("par", &TapController::par);
  f.add("moves", &TapController::moves);
  f.add("enemyKilled", &TapController::enemyKilled);
  f.add("coinsEarned", &TapController::coinsEarned);
  f.add("speed", &TapController::speed);
  f.add("dashSpeed", &TapController::dashSpeed);
  f.add("fillAmount", &TapController::fillAmount);
  f.add("fillTimer", &TapController::fillTimer);
  f.add("hologramTrail", &TapController::hologramTrail);
  f.add("swordTrail", &TapController::swordTrail, kOptional);
  f.add("trail", &TapController::trail);
  f.add("fireParticles", &TapController::fireParticles);
  f.add("allEnemies", &TapController::allEnemies);
  f.add("Indicator", &TapController::Indicator);
  f.add("tempIndicator", &TapController::tempIndicator, kOptional);
  f.add("mainCamera", &TapController::mainCamera);
  f.add("feverMode", &TapController::feverMode);
  f.add("canMoveCam", &TapController::canMoveCam);
  f.add("mask", &TapController::mask);
  f.add("sword", &TapController::sword);
}

// CheckEnemy and CheckAnimation use the Animator without a null test, so a hero lacking one is
// refused here.
std::string TapController::validateFields() {
  if (!gameObject().getComponent<Animator>()) return "the hero's object has no Animator";
  if (par < 1) return "field 'par': must be 1 or more (a win takes a tap)";
  return {};
}

void TapController::awake() {
  instance = this;
}

void TapController::start() {
  // Room for every coin a level drops and for the enemy's strokes, so that
  // the cuts and the gathering in play do not grow the lists.
  constexpr size_t kExpectedCoins = 128;
  // Only a reservation: past 128 coins the vector reallocates and carries on.
  coins.reserve(kExpectedCoins);
  gathering_.reserve(kExpectedCoins);
  slashes_.reserve(4);
  MakeIndicatorsAhead();
  // Counts its clones from `allEnemies`, so it runs before StartFunctions allows the cuts that
  // shorten that list.
  MakeSoulsAhead();
  StartFunctions();
}

void TapController::StartFunctions() {
  combo = 1;
  canWin = true;
  changeLevel = true;
  canPlay = true;
  rb = gameObject().getComponent<Rigidbody>();
  animator = gameObject().getComponent<Animator>();
  navAgent = gameObject().getComponent<NavMeshAgent>();
}

void TapController::update() {
  if (engine().input().pressBegan() && canPlay) CheckRay();
  CheckAnimation();
  PruneEnemies();
}

void TapController::CheckAnimation() {
  NavMeshAgent* agent = navAgent.get();
  if (!agent) return;
  // Any speed above zero counts as running; without an agent the flag is not written here.
  animator->setBool(contract::kRunBool, glm::length(agent->velocity()) > 0);
}

// A destroyed enemy's Ref tests false. Left in the list, it would keep `allEnemies` from being
// empty, and CheckEnemy would return at once even after the last cut.
void TapController::PruneEnemies() {
  std::erase_if(allEnemies, [](const Ref<GameObject>& enemy) { return !enemy; });
}

}  // namespace dc
