// The hero's controller: the play state of one attempt at a level, and the
// hub through which taps, contacts and the level's ending reach the HUD, the
// camera and the afterimage trail.
//
// Each frame it takes a tap that began this frame (while play is allowed) and
// dashes the hero to the tapped ground point, keeps the "Run" flag in step
// with the navigation agent, and drops destroyed enemies from `allEnemies`.
// Every tap that reaches `CheckRay` with moves left spends one; running out
// is noticed only at the next tap, so the last move's dash can still cut.
//
// Contacts (tap_contact.cpp) cut enemies and start the hazard failures; the
// last cut leads to the level's ending (level_clear.cpp), which gathers the
// coins, walks the hero out and shows the win panel once per attempt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/clones_ahead.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/time/sequence.h"

namespace dc {

class Animator;
class CameraFollow;
class Collider;
class CutSlash;
class Enemy;
class NavMeshAgent;
class Rigidbody;
class Trail_manager;
struct RaycastHit;

class TapController : public Component {
 public:
  static inline thread_local Ref<TapController> instance;

  // The hero's own components, fetched again when it first runs.
  Ref<Rigidbody> rb;
  Ref<Animator> animator;      // "Hit", "Exit", "Run"
  Ref<NavMeshAgent> navAgent;  // walks the hero out after a clear; may be absent
  int32_t combo = 0;           // the fever multiplier; 1 from the first run on
  int32_t turns = 0;           // moves left: the level's budget at the start
  // The fewest taps that win the level (its committed solution's); a win in
  // more earns fewer stars.
  int32_t par = 1;
  int32_t moves = 0;  // moves spent
  int32_t enemyKilled = 0;
  int32_t coinsEarned = 0;
  // Cuts since the combo meter last drained: each one's sound a step higher.
  int32_t cutStreak = 0;
  float speed = 0;       // level data only
  float dashSpeed = 0;   // the duration of every dash, in seconds, whatever its length
  float fillAmount = 0;  // level data only
  float fillTimer = 0;   // seconds over which the combo meter drains after a cut
  Ref<Trail_manager> hologramTrail;
  Ref<GameObject> swordTrail;  // level data only
  Ref<GameObject> trail;
  Ref<GameObject> fireParticles;  // shown during fever
  std::vector<Ref<GameObject>> coins;
  std::vector<Ref<GameObject>> allEnemies;  // enemy roots still standing
  Template Indicator;                       // the tap marker
  Ref<GameObject> tempIndicator;            // the latest tap marker
  Ref<CameraFollow> mainCamera;
  bool canPlay = false;  // taps and contacts are handled only while set
  bool feverMode = false;
  bool canMoveCam = false;  // each dash's end advances the camera
  bool canWin = false;
  bool changeLevel = false;
  LayerMask mask;  // what the tap ray can hit
  Ref<GameObject> sword;

  static void declareFields(FieldList<TapController>& f);
  // Refuses a hero without its own animation state machine, and a par below 1.
  std::string validateFields();

  void awake() override;
  void start() override;
  void update() override;
  // The contact handler: an enemy, a barrel or an obstacle, tried in that
  // order; only while `canPlay` is set.
  void onTriggerEnter(Collider& other) override;

  void StartFunctions();
  // The tap handler.
  void CheckRay();
  // Places a new tap marker over the hit point and retires the previous one.
  void LoadIndicator(const RaycastHit& hit);
  void MakeIndicatorsAhead();
  void MakeSoulsAhead();
  void CheckAnimation();

  // The clear sequence, started on this component after every cut. It ends
  // at once while enemies stand; otherwise it gathers the coins and, for the
  // first run of the attempt that finds the level cleared, plays the ending.
  Sequence CheckEnemy();

 private:
  void OutOfMoves();
  void OnDashComplete();
  void PruneEnemies();

  // ---- enemy contact and defeat
  void CutEnemy(Enemy& enemy, GameObject& contact);
  Sequence HitEnemy(Ref<GameObject> enemy);
  void Defeat(GameObject& enemy);
  void FeedCombo();

  // ---- the level's ending
  void LiftCoins();
  void LiftCoin(const Ref<GameObject>& coin);
  void FlyCoin(const Ref<GameObject>& coin);
  void PickUpCoin(const Ref<GameObject>& coin);
  void WalkOut();
  void ShowWin();

  // The first run of `CheckEnemy` to find the level cleared has taken the
  // ending; later runs only gather coins that no chain drives yet, so a win
  // ends once and sends one completion event.
  bool endingTaken_ = false;
  // Coins whose rise-and-flight chain has started, so no coin gets two.
  std::vector<Ref<GameObject>> gathering_;
  // The cut enemy's strokes, kept: a cut does not allocate.
  std::vector<CutSlash*> slashes_;
  // Tap markers cloned hidden at the start, one per move of the budget (up to
  // a bound), revealed at the taps: a tap in play builds nothing.
  ClonesAhead readyIndicators_;
  // A soul for each enemy of the level, cloned hidden at the start and
  // revealed at the cuts in the order they come.
  ClonesAhead readySouls_;
};

}  // namespace dc
