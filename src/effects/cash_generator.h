// An enemy's coin burst: when the enemy is cut, five coins are cloned at its
// position, one per frame, and each jumps to a landing point that one of the
// generator's markers gives. Every coin is handed to the hero's controller
// (its `coins` list), which gathers them when the level is cleared; the burst
// keeps no hold on them and changes no counter.
//
// The generator sits on the enemy root. Its markers are read in order, five
// per burst, and `currentPos` is never rewound, so a second burst from the
// same generator goes on with the next five markers.
//
// The five coins of the first burst are cloned hidden when the generator
// starts, with the level, and revealed at the cut: a cut in play builds
// nothing. A later burst clones its coins when it makes them.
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

class CashGenerator : public Component {
 public:
  Template coin;  // cloned for every coin of a burst
  // Landing markers: a coin launched while `currentPos` is k lands at the x
  // and z of marker k's world position at that moment, at height 3.
  std::vector<Ref<GameObject>> positions;
  int32_t currentPos = 0;  // the marker for the next coin

  static void declareFields(FieldList<CashGenerator>& f);

  // Starts a burst at `pos` (world): the first coin is made inside this
  // call, the other four in the next four frames. The burst ends early if
  // the enemy root is deactivated or destroyed.
  void GenerateCash(Vec3 pos);

  void start() override;

 private:
  // A coin at `pos`: the next one made in advance, or a new clone.
  GameObject& MakeCoin(Vec3 pos);
  Sequence GenerateCashAnimate(Vec3 pos);
  // Sends the coin to the marker at `currentPos`; false, with one log line
  // and the coin left where it is, when there is no such marker.
  bool Launch(GameObject& clone);

  ClonesAhead ready_;  // hidden coins, handed out in order
};

}  // namespace dc
