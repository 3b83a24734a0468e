// The win panel's account of the attempt: the coins it gathered and the
// wallet's new total, the moves spent against the level's budget and par,
// and the stars earned, which scale in one after another. After the last
// level a line says that every level has been cleared.
//
// It sits beside UiManager on the HUD's object (the win panel is hidden
// when the level starts, and a hidden object's components do not register).
// The clear sequence's guarded level advance banks
// the attempt's coins and stars (progress.h) and calls `Show` once per won
// attempt; a second run of the sequence shows the same panel again and
// writes nothing.
//
// The reveal is visual only: it scales the star objects on unscaled time (a
// win shown in slow motion reveals as fast) and writes no trace line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;
class TapController;
class TextLabel;
struct BankedWin;

class WinSummary : public Component {
 public:
  static inline thread_local Ref<WinSummary> instance;

  Ref<TextLabel> coinsText;  // "+30": this attempt's coins
  Ref<TextLabel> totalText;  // the wallet after them
  Ref<TextLabel> movesText;  // "MOVES 3/5  PAR 3"
  // Empty but after a win of the last level: written rather than shown, so
  // the panel's objects keep the activity they were loaded with.
  Ref<TextLabel> allClearText;
  std::vector<Ref<GameObject>> stars;  // three earned-star images, hidden until revealed
  float revealDelay = 0.3f;            // seconds from the panel showing to the first star
  float revealStep = 0.3f;             // seconds between one star and the next
  float revealTime = 0.35f;            // seconds over which one star scales in

  static void declareFields(FieldList<WinSummary>& f);
  // Refuses a list that is not three stars, and reveal times below 0
  // (revealTime above 0).
  std::string validateFields() const;

  void awake() override;
  void start() override;
  void update() override;

  // Writes the panel for the won attempt of `hero`, banked as `win`, and
  // starts the reveal of its stars.
  void Show(const TapController& hero, const BankedWin& win);

 private:
  int32_t earned_ = 0;  // stars to reveal
  float elapsed_ = 0;
  bool revealing_ = false;
};

}  // namespace dc
