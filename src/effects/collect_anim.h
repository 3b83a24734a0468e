// The collect-to-HUD animation: a purely visual flourish, one per level scene.
// Each `ShowAnim` clones `noOfItemsToGenerate` items under `parentTransform`,
// scattered in a small disc of its local x-y plane; each item waits a moment
// (0 to 0.2 s, drawn per item), drifts towards a random spread point around
// this component's object (the spread phase, at most `timeToAnimate`
// seconds), then flies to `endTarget` (the final flight). It changes no
// counter and reports nothing back.
//
// `isCanvasCamera` picks the routines:
//   false (2D): items move in world x and y with world z flattened to 0; the
//     final flight takes 2 s and leaves the item where it stops;
//   true (3D): the spread phase moves the parent-local x and y (local z 0)
//     towards the same spread point, read as a local position; the final
//     flight takes 1 s in full world coordinates and then destroys the item.
// Each frame an item covers the fraction elapsed / duration of what remains,
// so it eases in and stops a little short of where it is headed.
//
// The level clear plays it once per gathered coin through `instance`; the
// keyboard key A plays it too. Items for a level's worth of coins are cloned
// hidden when it starts and revealed as they are needed, so the level clear
// builds nothing in play; past those, items are cloned when made.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/clones_ahead.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/time/sequence.h"

namespace dc {

class CollectAnim : public Component {
 public:
  static inline thread_local Ref<CollectAnim> instance;

  Ref<GameObject> endTarget;  // read once per item, as its final flight begins
  Template itemTemplate;
  Ref<GameObject> startPos;         // level data only
  Ref<GameObject> parentTransform;  // every item is its child
  int32_t noOfItemsToGenerate = 1;
  float spawnRadius = 2;    // the start disc, in the parent's local units
  float moveRadius = 200;   // the spread disc around this object
  float timeToAnimate = 1;  // the spread phase's duration
  bool isCanvasCamera = false;
  int32_t NoToAddInStore = 50;  // level data only

 private:
  std::vector<Ref<GameObject>> itemsReference;  // the items of the latest call
  ClonesAhead ready_;                           // hidden items, handed out in order

 public:
  static void declareFields(FieldList<CollectAnim>& f);

  void awake() override;
  void start() override;
  void update() override;

  void ShowAnim();

 private:
  // Every item is cloned before the first wait is drawn.
  GameObject& MakeItem();
  Vec2 SpreadPoint();

  Sequence MoveRoutine2DCanvas(Ref<GameObject> obj, float waitTime, float duration);
  Sequence MoveToTarget2D(Ref<GameObject> obj, float waitTime, float duration);
  Sequence MoveRoutine3DCanvas(Ref<GameObject> obj, float waitTime, float duration);
  Sequence MoveToTarget3D(Ref<GameObject> obj, float waitTime, float duration);
};

}  // namespace dc
